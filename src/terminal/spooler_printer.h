// The printer of the printer echo: the host's print spooler.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

#include "console/seams.h"

namespace t2a {

// The standard printer: the host's print spooler command, `lpr`, started at
// the first print with the echoed bytes on its standard input. Raises 57
// when no spooler command is found or it cannot take the bytes; after that
// the echo goes nowhere, so the report of the failure is not itself lost.
class SpoolerPrinter : public Printer {
 public:
  explicit SpoolerPrinter(std::string command = "lpr") : command_(std::move(command)) {}
  ~SpoolerPrinter() override;
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  void print(std::string_view bytes) override;

 private:
  bool start();
  bool childAlive();
  void finish();

  std::string command_;
  int socket_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;
};

}  // namespace t2a
