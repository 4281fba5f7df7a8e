// Process entry of the demo's tour: launches the demo as dispatch_demo does, then walks its road
// by itself and saves a picture of each step into the folder named on the command line.
#include <cstdio>
#include <exception>

#include <QApplication>

#include "host/DemoProcess.h"
#include "host/Tour.h"

int main(int argc, char** argv)
{
    host::DemoProcess process(argc, argv);
    return process.Run(host::HostOptions::ParseTour, [](const host::HostOptions& options) {
        try {
            host::Tour(*options.TourFolder).Run();
            std::printf("The tour saved its pictures in %s\n", qPrintable(*options.TourFolder));
            QApplication::exit(0);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "The tour stopped at %s\n", error.what());
            QApplication::exit(1);
        }
    });
}
