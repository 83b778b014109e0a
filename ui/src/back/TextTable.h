#pragma once

// The fixed contents of the translated text table: per slot, how it is filled
// and, for translated slots, the translation context and English source text.
#include "back/TextId.h"

namespace textTable {

enum class SlotKind { Translated, Fixed, Empty };

struct TextSource
{
    const char* context; // null for untranslated slots
    const char* source;  // UTF-8
    SlotKind kind;
};

extern const TextSource kSources[kTextSlotCount];

// Qt's own widget and dialog texts, translated once only so that the program's
// catalogues carry them for Qt's dialogs.
struct QtText
{
    const char* context;
    const char* source;
};

extern const QtText kQtTexts[67];

} // namespace textTable
