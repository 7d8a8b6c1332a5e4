#pragma once
// A write refused because another program changed the file under us. The user has already
// been told why, so catching points that report file errors stay silent for it.

// platform
#include "platform/afx/exception.h"

class CFileChangedException : public CFileException {
public:
    CFileChangedException() : CFileException(sharingViolation) {}
    const char* what() const noexcept override { return "CFileChangedException"; }
};
