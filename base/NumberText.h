#pragma once

#include <QString>

// Numbers typed by the user: optional blanks, an optional sign, digits with an optional "." and
// fraction (at least one digit in all), an optional exponent, optional blanks. Nothing else: no
// thousands separators, no hexadecimal, no decimal comma. The empty text is not a number.
bool ReadsAsNumber(const QString& text);

// The value of a text that ReadsAsNumber; NaN otherwise.
double ParseNumber(const QString& text);

// The value of the longest number at the start of the text (after blanks); 0 when there is none.
double LeadingNumberValue(const QString& text);

// Converts a number text to a 16-bit whole number: a fraction rounds to the nearest whole number,
// a value exactly halfway to the even neighbour. Throws Failure for a text that is not a number
// ("Type mismatch") or a value outside -32768 to 32767 ("Overflow").
int ConvertToInteger16(const QString& text);
