// Exceptions raised by the DBF engine. Every reporting layer (the GUI's
// standard error report, the command-line tool) shows Exception::what() and
// shows nothing at all for EAbort.
#pragma once

#include <stdexcept>
#include <string>

namespace dbf {

// Base of every engine error; what() is the text shown to the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// The silent abort: the failure has already been reported (through an error
// callback), so whoever catches this shows nothing.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

// A file could not be opened for reading: "Cannot open file <full path>".
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A file could not be created for writing: "Cannot create file <full path>".
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

// Bytes of a file that the medium no longer gives (a damaged disc), after
// the reads were tried again sector by sector (salvage_read.h).
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// Errors of the dataset and the table ("No records", "Cannot find bookmark", ...).
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// Text-to-value conversions ("'x' is not a valid date", "Invalid argument to date encode").
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace dbf
