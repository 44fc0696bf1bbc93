#pragma once
// The program's icon: an SVG in the resources, set on every window and installed with the
// desktop entry.
#include <QIcon>
#include <string>

// ":/icons/drov.svg".
extern const char* const kProgramIconResource;

QIcon ProgramIcon();
// The SVG text, for writing beside the desktop entry; empty when the resource is missing.
std::string ProgramIconSvg();
