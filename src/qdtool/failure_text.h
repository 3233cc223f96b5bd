#pragma once

// The core's failure codes and write outcomes in qdtool's English.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/failure.h"
#include "store/write_outcome.h"

namespace qd::tool {

std::string failureText(const Failure& failure);
// "a folder", "a FIFO (named pipe)".
std::string_view fileKindText(FileKind kind);
// A write that did not simply go through: another program's use of the file, or the failure;
// empty for Written.
std::string writeOutcomeText(const WriteResult& result);
// An import line whose record would not fit.
std::string lineTooLong(std::size_t line, std::size_t length, std::size_t limit);

}  // namespace qd::tool
