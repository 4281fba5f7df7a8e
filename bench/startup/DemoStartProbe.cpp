// The demo started as dispatch_demo starts it, reporting when its sign-in page has first been
// painted.
#include "bench/startup/FirstPaintSignal.h"
#include "host/DemoProcess.h"

int main(int argc, char** argv)
{
    host::DemoProcess process(argc, argv);
    bench::FirstPaintSignal signal;
    return process.Run(host::HostOptions::Parse);
}
