// Process entry of the demo: starts the Qt event loop (the UI thread), reads the command line
// and runs the launch delegate, which shows the sign-in page.
#include "host/DemoProcess.h"

int main(int argc, char** argv)
{
    host::DemoProcess process(argc, argv);
    return process.Run(host::HostOptions::Parse);
}
