#pragma once
// The system's own words for an error number (errno), as the line under a
// message gives them (platform/WithReason.h).

#include <QString>

QString SystemErrorText(int code);
