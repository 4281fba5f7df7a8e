// Boost.JSON and Boost.URL compiled into the app, as those libraries allow, rather than loaded
// from their shared libraries: three libraries fewer to load and link when the demo starts.
#include <boost/json/src.hpp>
#include <boost/url/src.hpp>
