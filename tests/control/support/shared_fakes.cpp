// The file and console layers' test doubles, built into the control tests as well.
#include "console/support/console_fakes.cpp"
#include "files/support/allocation_failure.cpp"
#include "files/support/fake_host_files.cpp"
