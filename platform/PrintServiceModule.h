#pragma once

#include <functional>

#include "platform/PrintService.h"

// What the print module offers the program: the functions of
// platform/PrintService.h, built with the CUPS library into a module of their
// own. The program loads it when it first asks for a printer, so that every
// other run starts without libcups and the libraries it needs (TLS, Kerberos,
// service discovery).
namespace dotsmith {

struct PrintServiceFunctions {
  PrinterList (*listPrinters)();
  JobOutcome (*printAndFollow)(const JobRequest& request, const std::function<void(int job)>& created);
};

using PrintServiceFunctionsGetter = const PrintServiceFunctions* (*)();
inline constexpr char kPrintServiceModule[] = "dotsmith-print.so";
inline constexpr char kPrintServiceFunctionsSymbol[] = "dotsmith_print_functions";

}  // namespace dotsmith
