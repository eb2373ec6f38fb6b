/*
 * Tidies the typed text and leaves the parsing to finiteDecimal.
 */
#include "TypedValue.h"

#include "FiniteDecimal.h"

std::optional<double> parseTypedValue (const juce::String& typed)
{
    return finiteDecimal (typed.trim().replaceCharacter (',', '.').toStdString());
}
