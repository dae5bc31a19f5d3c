// The file and console layers' test doubles, built into the control tests as well.
#include "console/support/console_fakes.cpp"
#include "files/support/files_fault_host.cpp"
#include "files/support/memory_host_files.cpp"
