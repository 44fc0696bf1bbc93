#pragma once
// The column formulas of the forms (KwFormFormula: the project and unit detail table's y(subject)
// columns and any computed column a user gave a form) on the map of code references, so that a
// renamed code takes them along and a deleted one is refused while they name it.

// Harmless to call again.
void RegisterFormCodePlaces();
