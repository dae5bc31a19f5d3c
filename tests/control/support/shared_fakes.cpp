// The io folder's test doubles, built into the control tests as well.
#include "io/support/console_fakes.cpp"
#include "io/support/files_fault_host.cpp"
