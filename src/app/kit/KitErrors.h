#pragma once
// How the kit commands report a failure that ends them.

#include <iosfwd>
#include <string>

namespace vandrel::kit {

// Call only inside a catch block: writes the error being handled as
// "vandrel-kit: WHERE: message (detail)" to `err` and returns the exit
// status 1. Our own exceptions and running out of memory are reported;
// anything else is rethrown.
int ReportFailure(std::ostream& err, const std::string& where);

}  // namespace vandrel::kit
