#pragma once
// The report files' digest is the platform's.
#include "platform/sha256.h"

namespace report_files {

using platform::Sha256Hex;
using platform::Sha256HexPortable;

}  // namespace report_files
