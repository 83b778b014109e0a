// The source texts of the text table, slot by slot. The catalogues are keyed
// by these exact texts (typos included), so never edit one in place.
#include "back/TextTable.h"

#include "back/BuildSettings.h"

#include <QtGlobal>

namespace textTable {

// The position is the slot number: setupText() copies entry i to slot i and get() indexes by
// TextId, so an insertion or removal shifts all later texts. QT_TRANSLATE_NOOP only marks the text
// for lupdate and yields the bare source, hence the context is repeated in the first field; both
// must agree or the lookup misses. Context separates equal words: "Aborted" may be translated
// differently in slot 6 ("time") and slot 204 ("printQueue"), while slots 337, 393 and 431 share
// one translation of "Printer Type". Fixed and Empty entries bypass the catalogues and need no
// context.
const TextSource kSources[kTextSlotCount] = {
    {nullptr, "℃", SlotKind::Fixed}, // 0
    {nullptr, "©", SlotKind::Fixed}, // 1
    {nullptr, "°", SlotKind::Fixed}, // 2
    {"url", QT_TRANSLATE_NOOP("url", TES_WEBSITE_LINK), SlotKind::Translated}, // 3
    {"def", QT_TRANSLATE_NOOP("def", "2D Views"), SlotKind::Translated}, // 4
    {"def", QT_TRANSLATE_NOOP("def", "3D Views"), SlotKind::Translated}, // 5
    {"time", QT_TRANSLATE_NOOP("time", "Aborted"), SlotKind::Translated}, // 6
    {"def", QT_TRANSLATE_NOOP("def", "About Tessaro"), SlotKind::Translated}, // 7
    {"def", QT_TRANSLATE_NOOP("def", "Actual"), SlotKind::Translated}, // 8
    {"def", QT_TRANSLATE_NOOP("def", "Add"), SlotKind::Translated}, // 9
    {"def", QT_TRANSLATE_NOOP("def", "Add to queue from local file"), SlotKind::Translated}, // 10
    {"def", QT_TRANSLATE_NOOP("def", "Add Model"), SlotKind::Translated}, // 11
    {"def", QT_TRANSLATE_NOOP("def", "Add Notes"), SlotKind::Translated}, // 12
    {"def", QT_TRANSLATE_NOOP("def", "Send to Printer"), SlotKind::Translated}, // 13
    {"def", QT_TRANSLATE_NOOP("def", "Add tray"), SlotKind::Translated}, // 14
    {"def", QT_TRANSLATE_NOOP("def", "All Models"), SlotKind::Translated}, // 15
    {"def", QT_TRANSLATE_NOOP("def", "Defect Detection"), SlotKind::Translated}, // 16
    {"def", QT_TRANSLATE_NOOP("def", "Tessaro"), SlotKind::Translated}, // 17
    {"def", QT_TRANSLATE_NOOP("def", TES_RIGHTS_NOTICE), SlotKind::Translated}, // 18
    {"def", QT_TRANSLATE_NOOP("def", "Apply"), SlotKind::Translated}, // 19
    {"def", QT_TRANSLATE_NOOP("def", "Apply Configuration"), SlotKind::Translated}, // 20
    {"time", QT_TRANSLATE_NOOP("time", "Approved"), SlotKind::Translated}, // 21
    {"def", QT_TRANSLATE_NOOP("def", "Array"), SlotKind::Translated}, // 22
    {"def", QT_TRANSLATE_NOOP("def", "Assembled"), SlotKind::Translated}, // 23
    {"def", QT_TRANSLATE_NOOP("def", "AssignIP"), SlotKind::Translated}, // 24
    {"def", QT_TRANSLATE_NOOP("def", "Auto check newly-imported model"), SlotKind::Translated}, // 25
    {"def", QT_TRANSLATE_NOOP("def", "Auto layout newly-imported model"), SlotKind::Translated}, // 26
    {"def", QT_TRANSLATE_NOOP("def", "Auto Layout"), SlotKind::Translated}, // 27
    {"def", QT_TRANSLATE_NOOP("def", "Only Layout Selected Model"), SlotKind::Translated}, // 28
    {"def", QT_TRANSLATE_NOOP("def", "Back"), SlotKind::Translated}, // 29
    {"def", QT_TRANSLATE_NOOP("def", "Back View"), SlotKind::Translated}, // 30
    {"def", QT_TRANSLATE_NOOP("def", "Bits"), SlotKind::Translated}, // 31
    {"def", QT_TRANSLATE_NOOP("def", "Black"), SlotKind::Translated}, // 32
    {"def", QT_TRANSLATE_NOOP("def", "Bottom View"), SlotKind::Translated}, // 33
    {"def", QT_TRANSLATE_NOOP("def", "Box"), SlotKind::Translated}, // 34
    {"def", QT_TRANSLATE_NOOP("def", "Cancel"), SlotKind::Translated}, // 35
    {"def", QT_TRANSLATE_NOOP("def", "Cancel Default"), SlotKind::Translated}, // 36
    {"def", QT_TRANSLATE_NOOP("def", "Centimeters"), SlotKind::Translated}, // 37
    {"def", QT_TRANSLATE_NOOP("def", "ChangeLogs"), SlotKind::Translated}, // 38
    {"def", QT_TRANSLATE_NOOP("def", "Check for Updates"), SlotKind::Translated}, // 39
    {"def", QT_TRANSLATE_NOOP("def", "Check for Updates after start up"), SlotKind::Translated}, // 40
    {"def", QT_TRANSLATE_NOOP("def", "Checking for Updates..."), SlotKind::Translated}, // 41
    {"def", QT_TRANSLATE_NOOP("def", "Clear"), SlotKind::Translated}, // 42
    {"def", QT_TRANSLATE_NOOP("def", "Clear recent files"), SlotKind::Translated}, // 43
    {"def", QT_TRANSLATE_NOOP("def", "Close"), SlotKind::Translated}, // 44
    {"def", QT_TRANSLATE_NOOP("def", "Color"), SlotKind::Translated}, // 45
    {"def", QT_TRANSLATE_NOOP("def", "Default color"), SlotKind::Translated}, // 46
    {"def", QT_TRANSLATE_NOOP("def", "Colorful Line"), SlotKind::Translated}, // 47
    {"def", QT_TRANSLATE_NOOP("def", "Cone"), SlotKind::Translated}, // 48
    {"def", QT_TRANSLATE_NOOP("def", "Configure Shortcuts"), SlotKind::Translated}, // 49
    {"def", QT_TRANSLATE_NOOP("def", "Connect"), SlotKind::Translated}, // 50
    {"def", QT_TRANSLATE_NOOP("def", "Connect Printer"), SlotKind::Translated}, // 51
    {"def", QT_TRANSLATE_NOOP("def", "Cooling"), SlotKind::Translated}, // 52
    {"def", QT_TRANSLATE_NOOP("def", "Count"), SlotKind::Translated}, // 53
    {"def", QT_TRANSLATE_NOOP("def", "Create new"), SlotKind::Translated}, // 54
    {"def", QT_TRANSLATE_NOOP("def", "Create Part"), SlotKind::Translated}, // 55
    {"def", QT_TRANSLATE_NOOP("def", "Cuboid"), SlotKind::Translated}, // 56
    {"def", QT_TRANSLATE_NOOP("def", "Custom"), SlotKind::Translated}, // 57
    {"def", QT_TRANSLATE_NOOP("def", "Cyan"), SlotKind::Translated}, // 58
    {"def", QT_TRANSLATE_NOOP("def", "Cylinder"), SlotKind::Translated}, // 59
    {"def", QT_TRANSLATE_NOOP("def", "Day"), SlotKind::Translated}, // 60
    {"def", QT_TRANSLATE_NOOP("def", "Decimal Places"), SlotKind::Translated}, // 61
    {"def", QT_TRANSLATE_NOOP("def", "0.x(1 decimal place)"), SlotKind::Translated}, // 62
    {"def", QT_TRANSLATE_NOOP("def", "0.xx(2 decimal places)"), SlotKind::Translated}, // 63
    {"def", QT_TRANSLATE_NOOP("def", "0.xxx(3 decimal places)"), SlotKind::Translated}, // 64
    {"def", QT_TRANSLATE_NOOP("def", "Default"), SlotKind::Translated}, // 65
    {"def", QT_TRANSLATE_NOOP("def", "Delete"), SlotKind::Translated}, // 66
    {"def", QT_TRANSLATE_NOOP("def", "Density"), SlotKind::Translated}, // 67
    {"def", QT_TRANSLATE_NOOP("def", "Details"), SlotKind::Translated}, // 68
    {"def", QT_TRANSLATE_NOOP("def", "Disable"), SlotKind::Translated}, // 69
    {"def", QT_TRANSLATE_NOOP("def", "Disassembled"), SlotKind::Translated}, // 70
    {"def", QT_TRANSLATE_NOOP("def", "Disconnect"), SlotKind::Translated}, // 71
    {"def", QT_TRANSLATE_NOOP("def", "Display"), SlotKind::Translated}, // 72
    {"def", QT_TRANSLATE_NOOP("def", "Don't show this message again"), SlotKind::Translated}, // 73
    {"def", QT_TRANSLATE_NOOP("def", "Downloading file..."), SlotKind::Translated}, // 74
    {"def", QT_TRANSLATE_NOOP("def", "Download"), SlotKind::Translated}, // 75
    {"def", QT_TRANSLATE_NOOP("def", "Downloading log file..."), SlotKind::Translated}, // 76
    {"def", QT_TRANSLATE_NOOP("def", "DPI"), SlotKind::Translated}, // 77
    {"def", QT_TRANSLATE_NOOP("def", "Duplicate"), SlotKind::Translated}, // 78
    {"def", QT_TRANSLATE_NOOP("def", "Edit"), SlotKind::Translated}, // 79
    {"def", QT_TRANSLATE_NOOP("def", "Empty"), SlotKind::Translated}, // 80
    {"def", QT_TRANSLATE_NOOP("def", "Enable"), SlotKind::Translated}, // 81
    {"def", QT_TRANSLATE_NOOP("def", "Error"), SlotKind::Translated}, // 82
    {"def", QT_TRANSLATE_NOOP("def", "Create Estimate Report"), SlotKind::Translated}, // 83
    {"def", QT_TRANSLATE_NOOP("def", "Slice Estimation"), SlotKind::Translated}, // 84
    {"def", QT_TRANSLATE_NOOP("def", "Slice Estimation..."), SlotKind::Translated}, // 85
    {"def", QT_TRANSLATE_NOOP("def", "Estimated Print End Time"), SlotKind::Translated}, // 86
    {"def", QT_TRANSLATE_NOOP("def", "Estimated Print Time"), SlotKind::Translated}, // 87
    {"def", QT_TRANSLATE_NOOP("def", "Event"), SlotKind::Translated}, // 88
    {"def", QT_TRANSLATE_NOOP("def", "Extents"), SlotKind::Translated}, // 89
    {"def", QT_TRANSLATE_NOOP("def", "Favorites"), SlotKind::Translated}, // 90
    {"def", QT_TRANSLATE_NOOP("def", "File"), SlotKind::Translated}, // 91
    {"time", QT_TRANSLATE_NOOP("time", "Finished"), SlotKind::Translated}, // 92
    {"time", QT_TRANSLATE_NOOP("time", "First Happen Time"), SlotKind::Translated}, // 93
    {"def", QT_TRANSLATE_NOOP("def", "Fit to Models"), SlotKind::Translated}, // 94
    {"def", QT_TRANSLATE_NOOP("def", "Fit to Tray"), SlotKind::Translated}, // 95
    {"def", QT_TRANSLATE_NOOP("def", "Fit to Selection"), SlotKind::Translated}, // 96
    {"def", QT_TRANSLATE_NOOP("def", "Fit Views"), SlotKind::Translated}, // 97
    {"def", QT_TRANSLATE_NOOP("def", "Large"), SlotKind::Translated}, // 98
    {"def", QT_TRANSLATE_NOOP("def", "Medium"), SlotKind::Translated}, // 99
    {"def", QT_TRANSLATE_NOOP("def", "Font Size"), SlotKind::Translated}, // 100
    {"def", QT_TRANSLATE_NOOP("def", "Small"), SlotKind::Translated}, // 101
    {"def", QT_TRANSLATE_NOOP("def", "Front View"), SlotKind::Translated}, // 102
    {"def", QT_TRANSLATE_NOOP("def", "Detected Defect"), SlotKind::Translated}, // 103
    {"def", QT_TRANSLATE_NOOP("def", "g"), SlotKind::Translated}, // 104
    {"def", QT_TRANSLATE_NOOP("def", "Group"), SlotKind::Translated}, // 105
    {"def", QT_TRANSLATE_NOOP("def", "Show Guided Tour"), SlotKind::Translated}, // 106
    {"def", QT_TRANSLATE_NOOP("def", "Happen Count"), SlotKind::Translated}, // 107
    {"def", QT_TRANSLATE_NOOP("def", "h"), SlotKind::Translated}, // 108
    {"def", QT_TRANSLATE_NOOP("def", "Help"), SlotKind::Translated}, // 109
    {"def", QT_TRANSLATE_NOOP("def", "Product Link"), SlotKind::Translated}, // 110
    {"def", QT_TRANSLATE_NOOP("def", "Hide Models"), SlotKind::Translated}, // 111
    {"def", QT_TRANSLATE_NOOP("def", "Home View"), SlotKind::Translated}, // 112
    {"def", QT_TRANSLATE_NOOP("def", "Ignore"), SlotKind::Translated}, // 113
    {"def", QT_TRANSLATE_NOOP("def", "Inches"), SlotKind::Translated}, // 114
    {"def", QT_TRANSLATE_NOOP("def", "Information"), SlotKind::Translated}, // 115
    {"def", QT_TRANSLATE_NOOP("def", "Volume"), SlotKind::Translated}, // 116
    {"def", QT_TRANSLATE_NOOP("def", "Surface"), SlotKind::Translated}, // 117
    {"def", QT_TRANSLATE_NOOP("def", "Properties"), SlotKind::Translated}, // 118
    {"def", QT_TRANSLATE_NOOP("def", "Delta"), SlotKind::Translated}, // 119
    {"def", QT_TRANSLATE_NOOP("def", "Max"), SlotKind::Translated}, // 120
    {"def", QT_TRANSLATE_NOOP("def", "MeshInfo"), SlotKind::Translated}, // 121
    {"def", QT_TRANSLATE_NOOP("def", "Min"), SlotKind::Translated}, // 122
    {"def", QT_TRANSLATE_NOOP("def", "Models Infomation"), SlotKind::Translated}, // 123
    {"def", QT_TRANSLATE_NOOP("def", "Models Count"), SlotKind::Translated}, // 124
    {"def", QT_TRANSLATE_NOOP("def", "Point Count"), SlotKind::Translated}, // 125
    {"def", QT_TRANSLATE_NOOP("def", "Triangle"), SlotKind::Translated}, // 126
    {"def", QT_TRANSLATE_NOOP("def", "Dimensions"), SlotKind::Translated}, // 127
    {"def", QT_TRANSLATE_NOOP("def", "Input File Name"), SlotKind::Translated}, // 128
    {"def", QT_TRANSLATE_NOOP("def", "Printer Renaming"), SlotKind::Translated}, // 129
    {"def", QT_TRANSLATE_NOOP("def", "Installed Ink"), SlotKind::Translated}, // 130
    {"def", QT_TRANSLATE_NOOP("def", "Language"), SlotKind::Translated}, // 131
    {"def", QT_TRANSLATE_NOOP("def", "Layers"), SlotKind::Translated}, // 132
    {"def", QT_TRANSLATE_NOOP("def", "Layer Height"), SlotKind::Translated}, // 133
    {"def", QT_TRANSLATE_NOOP("def", "Layout Method"), SlotKind::Translated}, // 134
    {"def", QT_TRANSLATE_NOOP("def", "Left View"), SlotKind::Translated}, // 135
    {"def", QT_TRANSLATE_NOOP("def", "Range"), SlotKind::Translated}, // 136
    {"def", QT_TRANSLATE_NOOP("def", "Line"), SlotKind::Translated}, // 137
    {"def", QT_TRANSLATE_NOOP("def", "n"), SlotKind::Translated}, // 138
    {"def", QT_TRANSLATE_NOOP("def", "Load File..."), SlotKind::Translated}, // 139
    {"def", QT_TRANSLATE_NOOP("def", "Loading file"), SlotKind::Translated}, // 140
    {"def", QT_TRANSLATE_NOOP("def", "Machine Material"), SlotKind::Translated}, // 141
    {"def", QT_TRANSLATE_NOOP("def", "Magenta"), SlotKind::Translated}, // 142
    {"def", QT_TRANSLATE_NOOP("def", "Material"), SlotKind::Translated}, // 143
    {"def", QT_TRANSLATE_NOOP("def", "Material Box"), SlotKind::Translated}, // 144
    {"def", QT_TRANSLATE_NOOP("def", "Material Density"), SlotKind::Translated}, // 145
    {"def", QT_TRANSLATE_NOOP("def", "Material Type"), SlotKind::Translated}, // 146
    {"def", QT_TRANSLATE_NOOP("def", "Meters"), SlotKind::Translated}, // 147
    {"def", QT_TRANSLATE_NOOP("def", "Millimeters"), SlotKind::Translated}, // 148
    {"def", QT_TRANSLATE_NOOP("def", "Minimum Area"), SlotKind::Translated}, // 149
    {"def", QT_TRANSLATE_NOOP("def", "Min Support Wrapping"), SlotKind::Translated}, // 150
    {"def", QT_TRANSLATE_NOOP("def", "Minimum Y"), SlotKind::Translated}, // 151
    {"def", QT_TRANSLATE_NOOP("def", "Mirror"), SlotKind::Translated}, // 152
    {"def", QT_TRANSLATE_NOOP("def", "Mirror X"), SlotKind::Translated}, // 153
    {"def", QT_TRANSLATE_NOOP("def", "Mirror Y"), SlotKind::Translated}, // 154
    {"def", QT_TRANSLATE_NOOP("def", "Mirror Z"), SlotKind::Translated}, // 155
    {"def", QT_TRANSLATE_NOOP("def", "Missing"), SlotKind::Translated}, // 156
    {"def", QT_TRANSLATE_NOOP("def", "Model Name"), SlotKind::Translated}, // 157
    {"def", QT_TRANSLATE_NOOP("def", "Model Selection"), SlotKind::Translated}, // 158
    {"def", QT_TRANSLATE_NOOP("def", "Model Views"), SlotKind::Translated}, // 159
    {"def", QT_TRANSLATE_NOOP("def", "Printer Volume"), SlotKind::Translated}, // 160
    {"def", QT_TRANSLATE_NOOP("def", "Model Weight"), SlotKind::Translated}, // 161
    {"def", QT_TRANSLATE_NOOP("def", "Move"), SlotKind::Translated}, // 162
    {"def", QT_TRANSLATE_NOOP("def", "Move Down"), SlotKind::Translated}, // 163
    {"def", QT_TRANSLATE_NOOP("def", "Move to Top"), SlotKind::Translated}, // 164
    {"def", QT_TRANSLATE_NOOP("def", "Move to Tray"), SlotKind::Translated}, // 165
    {"def", QT_TRANSLATE_NOOP("def", "Move Up"), SlotKind::Translated}, // 166
    {"def", QT_TRANSLATE_NOOP("def", "New Project"), SlotKind::Translated}, // 167
    {"def", QT_TRANSLATE_NOOP("def", "Next Step"), SlotKind::Translated}, // 168
    {"def", QT_TRANSLATE_NOOP("def", "No"), SlotKind::Translated}, // 169
    {"def", QT_TRANSLATE_NOOP("def", "No Printing Task"), SlotKind::Translated}, // 170
    {"def", QT_TRANSLATE_NOOP("def", "None"), SlotKind::Translated}, // 171
    {"def", QT_TRANSLATE_NOOP("def", "Normal"), SlotKind::Translated}, // 172
    {"def", QT_TRANSLATE_NOOP("def", "Not Connected"), SlotKind::Translated}, // 173
    {"def", QT_TRANSLATE_NOOP("def", "Not Installed"), SlotKind::Translated}, // 174
    {"def", QT_TRANSLATE_NOOP("def", "Not Selected"), SlotKind::Translated}, // 175
    {"def", QT_TRANSLATE_NOOP("def", "Not Ready"), SlotKind::Translated}, // 176
    {"def", QT_TRANSLATE_NOOP("def", "Notes"), SlotKind::Translated}, // 177
    {"def", QT_TRANSLATE_NOOP("def", "Number"), SlotKind::Translated}, // 178
    {"def", QT_TRANSLATE_NOOP("def", "Official Website"), SlotKind::Translated}, // 179
    {"def", QT_TRANSLATE_NOOP("def", "OK"), SlotKind::Translated}, // 180
    {"def", QT_TRANSLATE_NOOP("def", "On Platform"), SlotKind::Translated}, // 181
    {"def", QT_TRANSLATE_NOOP("def", "Open"), SlotKind::Translated}, // 182
    {"def", QT_TRANSLATE_NOOP("def", "Open Faces"), SlotKind::Translated}, // 183
    {"def", QT_TRANSLATE_NOOP("def", "Option"), SlotKind::Translated}, // 184
    {"def", QT_TRANSLATE_NOOP("def", "Orthogonal"), SlotKind::Translated}, // 185
    {"def", QT_TRANSLATE_NOOP("def", "Standard"), SlotKind::Translated}, // 186
    {"def", QT_TRANSLATE_NOOP("def", "Color Preview"), SlotKind::Translated}, // 187
    {"def", QT_TRANSLATE_NOOP("def", "Out of date"), SlotKind::Translated}, // 188
    {"def", QT_TRANSLATE_NOOP("def", "Parameter"), SlotKind::Translated}, // 189
    {"def", QT_TRANSLATE_NOOP("def", "Part List"), SlotKind::Translated}, // 190
    {"def", QT_TRANSLATE_NOOP("def", "Material Sum"), SlotKind::Translated}, // 191
    {"def", QT_TRANSLATE_NOOP("def", "Pattern"), SlotKind::Translated}, // 192
    {"def", QT_TRANSLATE_NOOP("def", "Perspective"), SlotKind::Translated}, // 193
    {"def", QT_TRANSLATE_NOOP("def", "Selected Models"), SlotKind::Translated}, // 194
    {"def", QT_TRANSLATE_NOOP("def", "Point Cloud"), SlotKind::Translated}, // 195
    {"def", QT_TRANSLATE_NOOP("def", "Precision"), SlotKind::Translated}, // 196
    {"def", QT_TRANSLATE_NOOP("def", "Display Settings"), SlotKind::Translated}, // 197
    {"def", QT_TRANSLATE_NOOP("def", "General Settings"), SlotKind::Translated}, // 198
    {"def", QT_TRANSLATE_NOOP("def", "Privacy Settings"), SlotKind::Translated}, // 199
    {"def", QT_TRANSLATE_NOOP("def", "Shortcuts Settings"), SlotKind::Translated}, // 200
    {"def", QT_TRANSLATE_NOOP("def", "Units Contorls"), SlotKind::Translated}, // 201
    {"def", QT_TRANSLATE_NOOP("def", "Preferences"), SlotKind::Translated}, // 202
    {"def", QT_TRANSLATE_NOOP("def", "Prev Step"), SlotKind::Translated}, // 203
    {"printQueue", QT_TRANSLATE_NOOP("printQueue", "Aborted"), SlotKind::Translated}, // 204
    {"printQueue", QT_TRANSLATE_NOOP("printQueue", "Finished"), SlotKind::Translated}, // 205
    {"printQueue", QT_TRANSLATE_NOOP("printQueue", "Printing"), SlotKind::Translated}, // 206
    {"printQueue", QT_TRANSLATE_NOOP("printQueue", "Waiting"), SlotKind::Translated}, // 207
    {"def", QT_TRANSLATE_NOOP("def", "Print"), SlotKind::Translated}, // 208
    {"def", QT_TRANSLATE_NOOP("def", "Print Aborted Time"), SlotKind::Translated}, // 209
    {"def", QT_TRANSLATE_NOOP("def", "Print End Time"), SlotKind::Translated}, // 210
    {"def", QT_TRANSLATE_NOOP("def", "Print History"), SlotKind::Translated}, // 211
    {"def", QT_TRANSLATE_NOOP("def", "Print Date"), SlotKind::Translated}, // 212
    {"def", QT_TRANSLATE_NOOP("def", "Print Progress"), SlotKind::Translated}, // 213
    {"def", QT_TRANSLATE_NOOP("def", "Print Queue"), SlotKind::Translated}, // 214
    {"def", QT_TRANSLATE_NOOP("def", "Print Start Time"), SlotKind::Translated}, // 215
    {"def", QT_TRANSLATE_NOOP("def", "Print Time"), SlotKind::Translated}, // 216
    {"def", QT_TRANSLATE_NOOP("def", "Printer"), SlotKind::Translated}, // 217
    {"def", QT_TRANSLATE_NOOP("def", "Prism"), SlotKind::Translated}, // 218
    {"def", QT_TRANSLATE_NOOP("def", "Automatically send usage statistics to brantel"), SlotKind::Translated}, // 219
    {"def", QT_TRANSLATE_NOOP("def", "Quit"), SlotKind::Translated}, // 220
    {"def", QT_TRANSLATE_NOOP("def", "r"), SlotKind::Translated}, // 221
    {"def", QT_TRANSLATE_NOOP("def", "Recent Files"), SlotKind::Translated}, // 222
    {"def", QT_TRANSLATE_NOOP("def", "Redo"), SlotKind::Translated}, // 223
    {"def", QT_TRANSLATE_NOOP("def", "Refresh"), SlotKind::Translated}, // 224
    {"def", QT_TRANSLATE_NOOP("def", "Remaining Print Time"), SlotKind::Translated}, // 225
    {"def", QT_TRANSLATE_NOOP("def", "Remove From Group"), SlotKind::Translated}, // 226
    {"def", QT_TRANSLATE_NOOP("def", "Rename"), SlotKind::Translated}, // 227
    {"def", QT_TRANSLATE_NOOP("def", "Repair All Model"), SlotKind::Translated}, // 228
    {"def", QT_TRANSLATE_NOOP("def", "Report Download"), SlotKind::Translated}, // 229
    {"def", QT_TRANSLATE_NOOP("def", "Reprint"), SlotKind::Translated}, // 230
    {"def", QT_TRANSLATE_NOOP("def", "Reset"), SlotKind::Translated}, // 231
    {"def", QT_TRANSLATE_NOOP("def", "Right View"), SlotKind::Translated}, // 232
    {"def", QT_TRANSLATE_NOOP("def", "Rotate"), SlotKind::Translated}, // 233
    {"def", QT_TRANSLATE_NOOP("def", "Rounded Box"), SlotKind::Translated}, // 234
    {"def", QT_TRANSLATE_NOOP("def", "Save As..."), SlotKind::Translated}, // 235
    {"def", QT_TRANSLATE_NOOP("def", "Save Path"), SlotKind::Translated}, // 236
    {"def", QT_TRANSLATE_NOOP("def", "Save Name"), SlotKind::Translated}, // 237
    {"def", QT_TRANSLATE_NOOP("def", "Save Project"), SlotKind::Translated}, // 238
    {"def", QT_TRANSLATE_NOOP("def", "Generate Report"), SlotKind::Translated}, // 239
    {"def", QT_TRANSLATE_NOOP("def", "Slice and Save"), SlotKind::Translated}, // 240
    {"def", QT_TRANSLATE_NOOP("def", "Saving file"), SlotKind::Translated}, // 241
    {"def", QT_TRANSLATE_NOOP("def", "Scale"), SlotKind::Translated}, // 242
    {"def", QT_TRANSLATE_NOOP("def", "Scan"), SlotKind::Translated}, // 243
    {"def", QT_TRANSLATE_NOOP("def", "Scan for printers"), SlotKind::Translated}, // 244
    {"def", QT_TRANSLATE_NOOP("def", "Search Keyword"), SlotKind::Translated}, // 245
    {"def", QT_TRANSLATE_NOOP("def", "Select All"), SlotKind::Translated}, // 246
    {"def", QT_TRANSLATE_NOOP("def", "Delete All Models"), SlotKind::Translated}, // 247
    {"def", QT_TRANSLATE_NOOP("def", "Show All Models"), SlotKind::Translated}, // 248
    {"def", QT_TRANSLATE_NOOP("def", "Add Standard Models"), SlotKind::Translated}, // 249
    {"def", QT_TRANSLATE_NOOP("def", "Select a slice data directory"), SlotKind::Translated}, // 250
    {"def", QT_TRANSLATE_NOOP("def", "Select a file for loading"), SlotKind::Translated}, // 251
    {"def", QT_TRANSLATE_NOOP("def", "Select a path for saving file"), SlotKind::Translated}, // 252
    {"def", QT_TRANSLATE_NOOP("def", "Select Time"), SlotKind::Translated}, // 253
    {"def", QT_TRANSLATE_NOOP("def", "Selected"), SlotKind::Translated}, // 254
    {"def", QT_TRANSLATE_NOOP("def", "Self Intersections"), SlotKind::Translated}, // 255
    {"def", QT_TRANSLATE_NOOP("def", "Streaming printing file..."), SlotKind::Translated}, // 256
    {"def", QT_TRANSLATE_NOOP("def", "Set As Default"), SlotKind::Translated}, // 257
    {"def", QT_TRANSLATE_NOOP("def", "Center"), SlotKind::Translated}, // 258
    {"def", QT_TRANSLATE_NOOP("def", "Set color"), SlotKind::Translated}, // 259
    {"def", QT_TRANSLATE_NOOP("def", "Restore Defaults"), SlotKind::Translated}, // 260
    {"def", QT_TRANSLATE_NOOP("def", "Set Dimensions"), SlotKind::Translated}, // 261
    {"def", QT_TRANSLATE_NOOP("def", "Maximun"), SlotKind::Translated}, // 262
    {"def", QT_TRANSLATE_NOOP("def", "Set Position"), SlotKind::Translated}, // 263
    {"def", QT_TRANSLATE_NOOP("def", "Set Rotation"), SlotKind::Translated}, // 264
    {"def", QT_TRANSLATE_NOOP("def", "Settings"), SlotKind::Translated}, // 265
    {"def", QT_TRANSLATE_NOOP("def", "Shape"), SlotKind::Translated}, // 266
    {"def", QT_TRANSLATE_NOOP("def", "SLC Display Precision"), SlotKind::Translated}, // 267
    {"def", QT_TRANSLATE_NOOP("def", "Slice Layers"), SlotKind::Translated}, // 268
    {"def", QT_TRANSLATE_NOOP("def", "Layer Number"), SlotKind::Translated}, // 269
    {"def", QT_TRANSLATE_NOOP("def", "Slicing models..."), SlotKind::Translated}, // 270
    {"def", QT_TRANSLATE_NOOP("def", "Texture"), SlotKind::Translated}, // 271
    {"def", QT_TRANSLATE_NOOP("def", "Space Between Models"), SlotKind::Translated}, // 272
    {"def", QT_TRANSLATE_NOOP("def", "Space"), SlotKind::Translated}, // 273
    {"def", QT_TRANSLATE_NOOP("def", "Cube"), SlotKind::Translated}, // 274
    {"def", QT_TRANSLATE_NOOP("def", "Sphere"), SlotKind::Translated}, // 275
    {"def", QT_TRANSLATE_NOOP("def", "Perfume Bottle"), SlotKind::Translated}, // 276
    {"def", QT_TRANSLATE_NOOP("def", "Palette Cone"), SlotKind::Translated}, // 277
    {"def", QT_TRANSLATE_NOOP("def", "Start Estimate"), SlotKind::Translated}, // 278
    {"def", QT_TRANSLATE_NOOP("def", "Start Search"), SlotKind::Translated}, // 279
    {"status", QT_TRANSLATE_NOOP("status", "Printing Aborted"), SlotKind::Translated}, // 280
    {"status", QT_TRANSLATE_NOOP("status", "Printing Finished"), SlotKind::Translated}, // 281
    {"status", QT_TRANSLATE_NOOP("status", "Serious Error"), SlotKind::Translated}, // 282
    {"status", QT_TRANSLATE_NOOP("status", "Printer Initializing"), SlotKind::Translated}, // 283
    {"status", QT_TRANSLATE_NOOP("status", "Printer Maintenancing"), SlotKind::Translated}, // 284
    {"status", QT_TRANSLATE_NOOP("status", "Printing Paused"), SlotKind::Translated}, // 285
    {"status", QT_TRANSLATE_NOOP("status", "Printing"), SlotKind::Translated}, // 286
    {"status", QT_TRANSLATE_NOOP("status", "Printer Recovering"), SlotKind::Translated}, // 287
    {"status", QT_TRANSLATE_NOOP("status", "Standby: Waiting for Printing"), SlotKind::Translated}, // 288
    {"def", QT_TRANSLATE_NOOP("def", "Structure Material"), SlotKind::Translated}, // 289
    {"def", QT_TRANSLATE_NOOP("def", "Style"), SlotKind::Translated}, // 290
    {"def", QT_TRANSLATE_NOOP("def", "Sum"), SlotKind::Translated}, // 291
    {"def", QT_TRANSLATE_NOOP("def", "Support Material Sum"), SlotKind::Translated}, // 292
    {"def", QT_TRANSLATE_NOOP("def", "Support Material"), SlotKind::Translated}, // 293
    {"def", QT_TRANSLATE_NOOP("def", "Dark Theme"), SlotKind::Translated}, // 294
    {"def", QT_TRANSLATE_NOOP("def", "Light Theme"), SlotKind::Translated}, // 295
    {"def", QT_TRANSLATE_NOOP("def", "UI Theme"), SlotKind::Translated}, // 296
    {"def", QT_TRANSLATE_NOOP("def", "Tint"), SlotKind::Translated}, // 297
    {"def", QT_TRANSLATE_NOOP("def", "to"), SlotKind::Translated}, // 298
    {"def", QT_TRANSLATE_NOOP("def", "tol"), SlotKind::Translated}, // 299
    {"def", QT_TRANSLATE_NOOP("def", "Top View"), SlotKind::Translated}, // 300
    {"def", QT_TRANSLATE_NOOP("def", "Complete Tour"), SlotKind::Translated}, // 301
    {"def", QT_TRANSLATE_NOOP("def", "Skip the tour"), SlotKind::Translated}, // 302
    {"def", QT_TRANSLATE_NOOP("def", "Take a Tour"), SlotKind::Translated}, // 303
    {"view", QT_TRANSLATE_NOOP("view", "Transparent"), SlotKind::Translated}, // 304
    {"def", QT_TRANSLATE_NOOP("def", "Printer Ink Color"), SlotKind::Translated}, // 305
    {"def", QT_TRANSLATE_NOOP("def", "Tray Name"), SlotKind::Translated}, // 306
    {"def", QT_TRANSLATE_NOOP("def", "Trays"), SlotKind::Translated}, // 307
    {"def", QT_TRANSLATE_NOOP("def", "Triangle"), SlotKind::Translated}, // 308
    {"def", QT_TRANSLATE_NOOP("def", "Undo"), SlotKind::Translated}, // 309
    {"def", QT_TRANSLATE_NOOP("def", "Ungroup"), SlotKind::Translated}, // 310
    {"def", QT_TRANSLATE_NOOP("def", "Uniform Scaling"), SlotKind::Translated}, // 311
    {"def", QT_TRANSLATE_NOOP("def", "Display Units"), SlotKind::Translated}, // 312
    {"def", QT_TRANSLATE_NOOP("def", "User Manual"), SlotKind::Translated}, // 313
    {"def", QT_TRANSLATE_NOOP("def", "Quick Start"), SlotKind::Translated}, // 314
    {"def", QT_TRANSLATE_NOOP("def", "Using"), SlotKind::Translated}, // 315
    {"def", QT_TRANSLATE_NOOP("def", "Version"), SlotKind::Translated}, // 316
    {"def", QT_TRANSLATE_NOOP("def", "Vertical"), SlotKind::Translated}, // 317
    {"def", QT_TRANSLATE_NOOP("def", "View"), SlotKind::Translated}, // 318
    {"def", QT_TRANSLATE_NOOP("def", "View Faulty Model Only"), SlotKind::Translated}, // 319
    {"def", QT_TRANSLATE_NOOP("def", "View Tray"), SlotKind::Translated}, // 320
    {"def", QT_TRANSLATE_NOOP("def", "Warning"), SlotKind::Translated}, // 321
    {"def", QT_TRANSLATE_NOOP("def", "Weight"), SlotKind::Translated}, // 322
    {"def", QT_TRANSLATE_NOOP("def", "White"), SlotKind::Translated}, // 323
    {"def", QT_TRANSLATE_NOOP("def", "x"), SlotKind::Translated}, // 324
    {"def", QT_TRANSLATE_NOOP("def", "X-Axis"), SlotKind::Translated}, // 325
    {"def", QT_TRANSLATE_NOOP("def", "X Scale Ratio"), SlotKind::Translated}, // 326
    {"def", QT_TRANSLATE_NOOP("def", "y"), SlotKind::Translated}, // 327
    {"def", QT_TRANSLATE_NOOP("def", "Y-Axis"), SlotKind::Translated}, // 328
    {"def", QT_TRANSLATE_NOOP("def", "Y Scale Ratio"), SlotKind::Translated}, // 329
    {"def", QT_TRANSLATE_NOOP("def", "Yellow"), SlotKind::Translated}, // 330
    {"def", QT_TRANSLATE_NOOP("def", "Yes"), SlotKind::Translated}, // 331
    {"def", QT_TRANSLATE_NOOP("def", "z"), SlotKind::Translated}, // 332
    {"def", QT_TRANSLATE_NOOP("def", "Z Scale Ratio"), SlotKind::Translated}, // 333
    {"def", QT_TRANSLATE_NOOP("def", "Firmware"), SlotKind::Translated}, // 334
    {"def", QT_TRANSLATE_NOOP("def", "Update Time"), SlotKind::Translated}, // 335
    {"def", QT_TRANSLATE_NOOP("def", "Platform Information"), SlotKind::Translated}, // 336
    {"def", QT_TRANSLATE_NOOP("def", "Printer Type"), SlotKind::Translated}, // 337
    {"def", QT_TRANSLATE_NOOP("def", "Build Size"), SlotKind::Translated}, // 338
    {"def", QT_TRANSLATE_NOOP("def", "Estimate Information"), SlotKind::Translated}, // 339
    {"def", QT_TRANSLATE_NOOP("def", "Print Information"), SlotKind::Translated}, // 340
    {"def", QT_TRANSLATE_NOOP("def", "Create Time"), SlotKind::Translated}, // 341
    {"def", QT_TRANSLATE_NOOP("def", "Print Status"), SlotKind::Translated}, // 342
    {"def", QT_TRANSLATE_NOOP("def", "Model Size"), SlotKind::Translated}, // 343
    {"def", QT_TRANSLATE_NOOP("def", "Background Color"), SlotKind::Translated}, // 344
    {"def", QT_TRANSLATE_NOOP("def", "CMYK Color Picker"), SlotKind::Translated}, // 345
    {"def", QT_TRANSLATE_NOOP("def", "Filling Material"), SlotKind::Translated}, // 346
    {"def", QT_TRANSLATE_NOOP("def", "Glossy"), SlotKind::Translated}, // 347
    {"def", QT_TRANSLATE_NOOP("def", "Heavy"), SlotKind::Translated}, // 348
    {"def", QT_TRANSLATE_NOOP("def", "Light"), SlotKind::Translated}, // 349
    {"def", QT_TRANSLATE_NOOP("def", "Matte"), SlotKind::Translated}, // 350
    {"def", QT_TRANSLATE_NOOP("def", "Model Colour"), SlotKind::Translated}, // 351
    {"def", QT_TRANSLATE_NOOP("def", "Color Selection(Default overlay texture)"), SlotKind::Translated}, // 352
    {"def", QT_TRANSLATE_NOOP("def", "Override Texture"), SlotKind::Translated}, // 353
    {"def", QT_TRANSLATE_NOOP("def", "RGB Color Picker"), SlotKind::Translated}, // 354
    {"def", QT_TRANSLATE_NOOP("def", "Standard"), SlotKind::Translated}, // 355
    {"def", QT_TRANSLATE_NOOP("def", "Support"), SlotKind::Translated}, // 356
    {"def", QT_TRANSLATE_NOOP("def", "Support Strength"), SlotKind::Translated}, // 357
    {"def", QT_TRANSLATE_NOOP("def", "Surface Effect"), SlotKind::Translated}, // 358
    {"def1", QT_TRANSLATE_NOOP("def1", "Clear"), SlotKind::Translated}, // 359
    {"def", QT_TRANSLATE_NOOP("def", "Model"), SlotKind::Translated}, // 360
    {"def", QT_TRANSLATE_NOOP("def", "%1 model has been selected from this tray (out of %2)"), SlotKind::Translated}, // 361
    {"def", QT_TRANSLATE_NOOP("def", "Polishing Layer"), SlotKind::Translated}, // 362
    {"def", QT_TRANSLATE_NOOP("def", "Fix"), SlotKind::Translated}, // 363
    {"def", QT_TRANSLATE_NOOP("def", "Fix Model"), SlotKind::Translated}, // 364
    {"def", QT_TRANSLATE_NOOP("def", "Repairing model..."), SlotKind::Translated}, // 365
    {"def", QT_TRANSLATE_NOOP("def", "Repair successful"), SlotKind::Translated}, // 366
    {"def", QT_TRANSLATE_NOOP("def", "Detected Defect"), SlotKind::Translated}, // 367
    {"def", QT_TRANSLATE_NOOP("def", "Update"), SlotKind::Translated}, // 368
    {"def", QT_TRANSLATE_NOOP("def", "Inverted Normals"), SlotKind::Translated}, // 369
    {"def", QT_TRANSLATE_NOOP("def", "Bad Edges"), SlotKind::Translated}, // 370
    {"def", QT_TRANSLATE_NOOP("def", "Bad Contours"), SlotKind::Translated}, // 371
    {"def", QT_TRANSLATE_NOOP("def", "Near Bad Edges"), SlotKind::Translated}, // 372
    {"def", QT_TRANSLATE_NOOP("def", "Holes"), SlotKind::Translated}, // 373
    {"def", QT_TRANSLATE_NOOP("def", "Shells"), SlotKind::Translated}, // 374
    {"def", QT_TRANSLATE_NOOP("def", "Overlapped Triangles"), SlotKind::Translated}, // 375
    {"def", QT_TRANSLATE_NOOP("def", "Intersected Triangles"), SlotKind::Translated}, // 376
    {"def", QT_TRANSLATE_NOOP("def", "Abort Print"), SlotKind::Translated}, // 377
    {"def", QT_TRANSLATE_NOOP("def", "Camera"), SlotKind::Translated}, // 378
    {"def", QT_TRANSLATE_NOOP("def", "Continue"), SlotKind::Translated}, // 379
    {"def", QT_TRANSLATE_NOOP("def", "Customer Usage"), SlotKind::Translated}, // 380
    {"def", QT_TRANSLATE_NOOP("def", "Device Camera"), SlotKind::Translated}, // 381
    {"def", QT_TRANSLATE_NOOP("def", "Printer Status"), SlotKind::Translated}, // 382
    {"def", QT_TRANSLATE_NOOP("def", "Firmware Version"), SlotKind::Translated}, // 383
    {"def", QT_TRANSLATE_NOOP("def", "Mac Address"), SlotKind::Translated}, // 384
    {"def", QT_TRANSLATE_NOOP("def", "Model Material Comsumption"), SlotKind::Translated}, // 385
    {"def", QT_TRANSLATE_NOOP("def", "Pause Print"), SlotKind::Translated}, // 386
    {"def", QT_TRANSLATE_NOOP("def", "Picture"), SlotKind::Translated}, // 387
    {"def", QT_TRANSLATE_NOOP("def", "Play"), SlotKind::Translated}, // 388
    {"def", QT_TRANSLATE_NOOP("def", "Total Printed Layer"), SlotKind::Translated}, // 389
    {"def", QT_TRANSLATE_NOOP("def", "Printer Error"), SlotKind::Translated}, // 390
    {"def", QT_TRANSLATE_NOOP("def", "Printer Information"), SlotKind::Translated}, // 391
    {"def", QT_TRANSLATE_NOOP("def", "Printer Total Time"), SlotKind::Translated}, // 392
    {"def", QT_TRANSLATE_NOOP("def", "Printer Type"), SlotKind::Translated}, // 393
    {"def", QT_TRANSLATE_NOOP("def", "Printing Total Time"), SlotKind::Translated}, // 394
    {"def", QT_TRANSLATE_NOOP("def", "Remaining Memory"), SlotKind::Translated}, // 395
    {"def", QT_TRANSLATE_NOOP("def", "Restart Last Time"), SlotKind::Translated}, // 396
    {"def", QT_TRANSLATE_NOOP("def", "Software License"), SlotKind::Translated}, // 397
    {"def", QT_TRANSLATE_NOOP("def", "Support Material Comsumption"), SlotKind::Translated}, // 398
    {"def", QT_TRANSLATE_NOOP("def", "Ui Version"), SlotKind::Translated}, // 399
    {"def", QT_TRANSLATE_NOOP("def", "Update Time"), SlotKind::Translated}, // 400
    {"def", QT_TRANSLATE_NOOP("def", "Video"), SlotKind::Translated}, // 401
    {"def", QT_TRANSLATE_NOOP("def", "Initialize failed(No device)!"), SlotKind::Translated}, // 402
    {"def", QT_TRANSLATE_NOOP("def", "Are you sure to pause printing?"), SlotKind::Translated}, // 403
    {"def", QT_TRANSLATE_NOOP("def", "Are you sure to abort printing?"), SlotKind::Translated}, // 404
    {"def", QT_TRANSLATE_NOOP("def", "Get task details failed!"), SlotKind::Translated}, // 405
    {"def", QT_TRANSLATE_NOOP("def", "Query task name failed!"), SlotKind::Translated}, // 406
    {"def", QT_TRANSLATE_NOOP("def", "Printing has been paused, please check at the printer!"), SlotKind::Translated}, // 407
    {"def", QT_TRANSLATE_NOOP("def", "System Prompt"), SlotKind::Translated}, // 408
    {"def", QT_TRANSLATE_NOOP("def", "View model defects"), SlotKind::Translated}, // 409
    {"def", QT_TRANSLATE_NOOP("def", "Some models have defects, which may cause printing issues."), SlotKind::Translated}, // 410
    {"def", QT_TRANSLATE_NOOP("def", "Model Overlap"), SlotKind::Translated}, // 411
    {"def", QT_TRANSLATE_NOOP("def", "Models overlap! Unable to print. Please adjust the models and try again!"), SlotKind::Translated}, // 412
    {"def", QT_TRANSLATE_NOOP("def", "Model Out of Frame"), SlotKind::Translated}, // 413
    {"def", QT_TRANSLATE_NOOP("def", "model out of platform frame!"), SlotKind::Translated}, // 414
    {"def", QT_TRANSLATE_NOOP("def", "Ink Information"), SlotKind::Translated}, // 415
    {"def", QT_TRANSLATE_NOOP("def", "Insufficient ink(%1) remaining, unable to print, please refill ink and try again!"), SlotKind::Translated}, // 416
    {"def", QT_TRANSLATE_NOOP("def", "Ink(%1) level detection failed, please check if it is installed correctly!"), SlotKind::Translated}, // 417
    {"def", QT_TRANSLATE_NOOP("def", "Ink(%1) temperature abnormal, unable to print, please check and try again!"), SlotKind::Translated}, // 418
    {"def", QT_TRANSLATE_NOOP("def", "Show ink details"), SlotKind::Translated}, // 419
    {"def", QT_TRANSLATE_NOOP("def", "Detection Item"), SlotKind::Translated}, // 420
    {"def", QT_TRANSLATE_NOOP("def", "Total faces"), SlotKind::Translated}, // 421
    {"def", QT_TRANSLATE_NOOP("def", "The newly-imported models has defects!Do you want to check out?"), SlotKind::Translated}, // 422
    {"def", QT_TRANSLATE_NOOP("def", "Base Selection"), SlotKind::Translated}, // 423
    {"def", QT_TRANSLATE_NOOP("def", "Max Plane"), SlotKind::Translated}, // 424
    {"def", QT_TRANSLATE_NOOP("def", "Manual Base Selection"), SlotKind::Translated}, // 425
    {"def", QT_TRANSLATE_NOOP("def", "Only the base selection of a single model part is supported.\nCannot support base selection for multiple model parts or group models."), SlotKind::Translated}, // 426
    {"def", QT_TRANSLATE_NOOP("def", "Printer Connected"), SlotKind::Translated}, // 427
    {"def", QT_TRANSLATE_NOOP("def", "Printer Disconnected"), SlotKind::Translated}, // 428
    {"def", QT_TRANSLATE_NOOP("def", "Printer Name"), SlotKind::Translated}, // 429
    {"def", QT_TRANSLATE_NOOP("def", "Printer Status"), SlotKind::Translated}, // 430
    {"def", QT_TRANSLATE_NOOP("def", "Printer Type"), SlotKind::Translated}, // 431
    {"def", QT_TRANSLATE_NOOP("def", "Printer IP"), SlotKind::Translated}, // 432
    {"def", QT_TRANSLATE_NOOP("def", "Ink Type"), SlotKind::Translated}, // 433
    {"def", QT_TRANSLATE_NOOP("def", "Style Volumn"), SlotKind::Translated}, // 434
    {"def", QT_TRANSLATE_NOOP("def", "Slice Estimation Information"), SlotKind::Translated}, // 435
    {"def", QT_TRANSLATE_NOOP("def", "Task Details"), SlotKind::Translated}, // 436
    {"def", QT_TRANSLATE_NOOP("def", "Task Name"), SlotKind::Translated}, // 437
    {"def", QT_TRANSLATE_NOOP("def", "Submit Time"), SlotKind::Translated}, // 438
    {"def1", QT_TRANSLATE_NOOP("def1", "H"), SlotKind::Translated}, // 439
    {"def1", QT_TRANSLATE_NOOP("def1", "M"), SlotKind::Translated}, // 440
    {"def", QT_TRANSLATE_NOOP("def", "Open All"), SlotKind::Translated}, // 441
    {"def", QT_TRANSLATE_NOOP("def", "Partially Open"), SlotKind::Translated}, // 442
    {"def", QT_TRANSLATE_NOOP("def", "Print Time Duration"), SlotKind::Translated}, // 443
    {"def", QT_TRANSLATE_NOOP("def", "Estimate Time Duration"), SlotKind::Translated}, // 444
    {"def", QT_TRANSLATE_NOOP("def", "Print Information"), SlotKind::Translated}, // 445
    {"def", QT_TRANSLATE_NOOP("def", "Print Layers"), SlotKind::Translated}, // 446
    {"def", QT_TRANSLATE_NOOP("def", "Model Information"), SlotKind::Translated}, // 447
    {"def", QT_TRANSLATE_NOOP("def", "Model Size"), SlotKind::Translated}, // 448
    {"def", QT_TRANSLATE_NOOP("def", "Print Size"), SlotKind::Translated}, // 449
    {"def", QT_TRANSLATE_NOOP("def", "Ink Estimate Usage"), SlotKind::Translated}, // 450
    {"def", QT_TRANSLATE_NOOP("def", "Ink Usage"), SlotKind::Translated}, // 451
    {"def", QT_TRANSLATE_NOOP("def", "Estimate Information"), SlotKind::Translated}, // 452
    {"def", QT_TRANSLATE_NOOP("def", "Ink Name"), SlotKind::Translated}, // 453
    {"def", QT_TRANSLATE_NOOP("def", "Usage"), SlotKind::Translated}, // 454
    {"def", QT_TRANSLATE_NOOP("def", "Total Ink Usage"), SlotKind::Translated}, // 455
    {"def", QT_TRANSLATE_NOOP("def", "Estimate Total Ink Usage"), SlotKind::Translated}, // 456
    {"def", QT_TRANSLATE_NOOP("def", "There is currently no print data available!"), SlotKind::Translated}, // 457
    {"def", QT_TRANSLATE_NOOP("def", "No progress"), SlotKind::Translated}, // 458
    {"def", QT_TRANSLATE_NOOP("def", "Print Task Overview"), SlotKind::Translated}, // 459
    {"def", QT_TRANSLATE_NOOP("def", "Ink Remaining"), SlotKind::Translated}, // 460
    {"def", QT_TRANSLATE_NOOP("def", "Print Status"), SlotKind::Translated}, // 461
    {"def", QT_TRANSLATE_NOOP("def", "The task name is invalid!"), SlotKind::Translated}, // 462
    {"def", QT_TRANSLATE_NOOP("def", "Abnormal printer connection!"), SlotKind::Translated}, // 463
    {"def", QT_TRANSLATE_NOOP("def", "Print Mode"), SlotKind::Translated}, // 464
    {"def", QT_TRANSLATE_NOOP("def", "Standard Mode"), SlotKind::Translated}, // 465
    {"def", QT_TRANSLATE_NOOP("def", "Transparent Mode"), SlotKind::Translated}, // 466
    {"def", QT_TRANSLATE_NOOP("def", "Please enter task name!"), SlotKind::Translated}, // 467
    {"def", QT_TRANSLATE_NOOP("def", "Please select the save path!"), SlotKind::Translated}, // 468
    {"def", QT_TRANSLATE_NOOP("def", "Please select model first!"), SlotKind::Translated}, // 469
    {"def", QT_TRANSLATE_NOOP("def", "Please load the model first!"), SlotKind::Translated}, // 470
    {"def", QT_TRANSLATE_NOOP("def", "There are models with too small volume that may cause slicing or printing failures. continue?"), SlotKind::Translated}, // 471
    {"def", QT_TRANSLATE_NOOP("def", "There are models with too small volume that cannot be sliced or printed. Please adjust the models!"), SlotKind::Translated}, // 472
    {"def", QT_TRANSLATE_NOOP("def", "Auto detect the defects of newly-imported models"), SlotKind::Translated}, // 473
    {"def", QT_TRANSLATE_NOOP("def", "The current printer is in use and cannot be connected. Please disconnect the printer first!"), SlotKind::Translated}, // 474
    {"def", QT_TRANSLATE_NOOP("def", "The task has been paused. Please check on the printer and restart the task!"), SlotKind::Translated}, // 475
    {"def", QT_TRANSLATE_NOOP("def", "Paused task failed!"), SlotKind::Translated}, // 476
    {"def", QT_TRANSLATE_NOOP("def", "The task has been aborted!"), SlotKind::Translated}, // 477
    {"def", QT_TRANSLATE_NOOP("def", "Aborted task failed!"), SlotKind::Translated}, // 478
    {"def", QT_TRANSLATE_NOOP("def", "Slicing and sending..."), SlotKind::Translated}, // 479
    {"def", QT_TRANSLATE_NOOP("def", "Detecting model defects..."), SlotKind::Translated}, // 480
    {"def", QT_TRANSLATE_NOOP("def", "Ink"), SlotKind::Translated}, // 481
    {"def", QT_TRANSLATE_NOOP("def", "Layer data is empty!"), SlotKind::Translated}, // 482
    {"def", QT_TRANSLATE_NOOP("def", "Compress slice data %1 failed!"), SlotKind::Translated}, // 483
    {"def", QT_TRANSLATE_NOOP("def", "All your printers"), SlotKind::Translated}, // 484
    {"def", QT_TRANSLATE_NOOP("def", "Tools for optimizing prints"), SlotKind::Translated}, // 485
    {"def", QT_TRANSLATE_NOOP("def", "Organizing your project"), SlotKind::Translated}, // 486
    {"def", QT_TRANSLATE_NOOP("def", "Validate before printing"), SlotKind::Translated}, // 487
    {"def", QT_TRANSLATE_NOOP("def", "Welcome to Tessaro"), SlotKind::Translated}, // 488
    {"def", QT_TRANSLATE_NOOP("def", "Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available."), SlotKind::Translated}, // 489
    {"def", QT_TRANSLATE_NOOP("def", "Tessaro is powerful & easy-to-use 3D printing software for professional CAD users."), SlotKind::Translated}, // 490
    {"def", QT_TRANSLATE_NOOP("def", "Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools."), SlotKind::Translated}, // 491
    {"def", QT_TRANSLATE_NOOP("def", "The project panel lets you manage 3D files you insert and gives an overview of your print trays."), SlotKind::Translated}, // 492
    {"def", QT_TRANSLATE_NOOP("def", "Tessaro automatically arranges your model onto trays to save your time."), SlotKind::Translated}, // 493
    {"def", QT_TRANSLATE_NOOP("def", "Directly prepare and print CAD files to a range of professional Brantel 3D printers."), SlotKind::Translated}, // 494
    {"def", QT_TRANSLATE_NOOP("def", "Load, filter, and export the printer history for your local printers."), SlotKind::Translated}, // 495
    {"def", QT_TRANSLATE_NOOP("def", "Efficiently schedule and monitor print jobs for multiple printers."), SlotKind::Translated}, // 496
    {"def", QT_TRANSLATE_NOOP("def", "View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models."), SlotKind::Translated}, // 497
    {"def", QT_TRANSLATE_NOOP("def", "Array selected models."), SlotKind::Translated}, // 498
    {"def", QT_TRANSLATE_NOOP("def", "Automatically layout selected models."), SlotKind::Translated}, // 499
    {"def", QT_TRANSLATE_NOOP("def", "Create simple parts based on parameters."), SlotKind::Translated}, // 500
    {"def", QT_TRANSLATE_NOOP("def", "Select and mirror models."), SlotKind::Translated}, // 501
    {"def", QT_TRANSLATE_NOOP("def", "Select models and change their positions."), SlotKind::Translated}, // 502
    {"def", QT_TRANSLATE_NOOP("def", "Select models and change rotate angle."), SlotKind::Translated}, // 503
    {"def", QT_TRANSLATE_NOOP("def", "Select models and set scale size."), SlotKind::Translated}, // 504
    {"def", QT_TRANSLATE_NOOP("def", "Directory name for slicing data"), SlotKind::Translated}, // 505
    {"def", QT_TRANSLATE_NOOP("def", "Set up modeling styles. You can add styles and modify parameters."), SlotKind::Translated}, // 506
    {"def", QT_TRANSLATE_NOOP("def", "Printer connection is required for slicing functions"), SlotKind::Translated}, // 507
    {"def", QT_TRANSLATE_NOOP("def", "The optimized algorithm can now slice even partially defective models,\nallowing printable models to proceed without external repairs."), SlotKind::Translated}, // 508
    {"def", QT_TRANSLATE_NOOP("def", "Somthing went wrong during auto layout models!"), SlotKind::Translated}, // 509
    {"def", QT_TRANSLATE_NOOP("def", "An error occurred while accessing the server."), SlotKind::Translated}, // 510
    {"def", QT_TRANSLATE_NOOP("def", "Model checking task is in progress, do you want to abort it?"), SlotKind::Translated}, // 511
    {"def", QT_TRANSLATE_NOOP("def", "Saving file task is in progress, do you want to abort it?"), SlotKind::Translated}, // 512
    {"def", QT_TRANSLATE_NOOP("def", "Send file task is in progress, do you want to abort it?"), SlotKind::Translated}, // 513
    {"def", QT_TRANSLATE_NOOP("def", "Slice task is in progress, do you want to abort it?"), SlotKind::Translated}, // 514
    {"def", QT_TRANSLATE_NOOP("def", "Slice estimation is in progress. Are you sure you want to abort it?"), SlotKind::Translated}, // 515
    {"def", QT_TRANSLATE_NOOP("def", "The file %1 already exists. Do you want to overwrite it?"), SlotKind::Translated}, // 516
    {"def", QT_TRANSLATE_NOOP("def", "Connect failed!"), SlotKind::Translated}, // 517
    {"def", QT_TRANSLATE_NOOP("def", "Network error!"), SlotKind::Translated}, // 518
    {"def", QT_TRANSLATE_NOOP("def", "Do you want to check newly-imported models?"), SlotKind::Translated}, // 519
    {"def", QT_TRANSLATE_NOOP("def", "Something went wrong during download file!"), SlotKind::Translated}, // 520
    {"def", QT_TRANSLATE_NOOP("def", "The config file is saved!"), SlotKind::Translated}, // 521
    {"def", QT_TRANSLATE_NOOP("def", "The config file is loaded!"), SlotKind::Translated}, // 522
    {"def", QT_TRANSLATE_NOOP("def", "The task name is overlap with printing task,please rename it before upload!"), SlotKind::Translated}, // 523
    {"def", QT_TRANSLATE_NOOP("def", "The file name is too long."), SlotKind::Translated}, // 524
    {"def", QT_TRANSLATE_NOOP("def", "Fix model failed!"), SlotKind::Translated}, // 525
    {"def", QT_TRANSLATE_NOOP("def", "Please input color notes"), SlotKind::Translated}, // 526
    {"def", QT_TRANSLATE_NOOP("def", "Please input ip address"), SlotKind::Translated}, // 527
    {"def", QT_TRANSLATE_NOOP("def", "Please input new file name"), SlotKind::Translated}, // 528
    {"def", QT_TRANSLATE_NOOP("def", "Please input new printer name"), SlotKind::Translated}, // 529
    {"def", QT_TRANSLATE_NOOP("def", "Please input slice file name"), SlotKind::Translated}, // 530
    {nullptr, "", SlotKind::Empty}, // 531
    {nullptr, "", SlotKind::Empty}, // 532
    {nullptr, "", SlotKind::Empty}, // 533
    {"def", QT_TRANSLATE_NOOP("def", "Load file failed"), SlotKind::Translated}, // 534
    {"def", QT_TRANSLATE_NOOP("def", "Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL ."), SlotKind::Translated}, // 535
    {"def", QT_TRANSLATE_NOOP("def", "This model is off the platform, do you want to put it on the platform?"), SlotKind::Translated}, // 536
    {"def", QT_TRANSLATE_NOOP("def", "Models are off the platform, are you sure to continue slicing?"), SlotKind::Translated}, // 537
    {"def", QT_TRANSLATE_NOOP("def", "Over-heighted after adding raft, are you sure to continue slicing?"), SlotKind::Translated}, // 538
    {"def", QT_TRANSLATE_NOOP("def", "The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?"), SlotKind::Translated}, // 539
    {"def", QT_TRANSLATE_NOOP("def", "The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!"), SlotKind::Translated}, // 540
    {"def", QT_TRANSLATE_NOOP("def", "The printer was not found through the assigned ip address!"), SlotKind::Translated}, // 541
    {"def", QT_TRANSLATE_NOOP("def", "File missing or can't find any application to open the %1 file."), SlotKind::Translated}, // 542
    {"def", QT_TRANSLATE_NOOP("def", "Please open maintenance page to check!"), SlotKind::Translated}, // 543
    {"def", QT_TRANSLATE_NOOP("def", "An error occurs when orienting models."), SlotKind::Translated}, // 544
    {"def", QT_TRANSLATE_NOOP("def", "Out of memory!"), SlotKind::Translated}, // 545
    {"def", QT_TRANSLATE_NOOP("def", "The path is invalid!"), SlotKind::Translated}, // 546
    {"def", QT_TRANSLATE_NOOP("def", "Printer is not ready!"), SlotKind::Translated}, // 547
    {"def", QT_TRANSLATE_NOOP("def", "The file name is overlap with printer queue file,do you want to cover it?"), SlotKind::Translated}, // 548
    {"def", QT_TRANSLATE_NOOP("def", "Save changes to this file before closing?"), SlotKind::Translated}, // 549
    {"def", QT_TRANSLATE_NOOP("def", "The radius can not be greater than half of X/Y!"), SlotKind::Translated}, // 550
    {"def", QT_TRANSLATE_NOOP("def", "Save file failed"), SlotKind::Translated}, // 551
    {"def", QT_TRANSLATE_NOOP("def", "The save path already exists. Do you want to cotinue?"), SlotKind::Translated}, // 552
    {"def", QT_TRANSLATE_NOOP("def", "Report save succeed!"), SlotKind::Translated}, // 553
    {"def", QT_TRANSLATE_NOOP("def", "Sending Printing File Error"), SlotKind::Translated}, // 554
    {"def", QT_TRANSLATE_NOOP("def", "Sending sliced data aborted"), SlotKind::Translated}, // 555
    {"def", QT_TRANSLATE_NOOP("def", "Sending sliced data completed!"), SlotKind::Translated}, // 556
    {"def", QT_TRANSLATE_NOOP("def", "Slice data directory is not exists!"), SlotKind::Translated}, // 557
    {"def", QT_TRANSLATE_NOOP("def", "The tsk file is invalid!"), SlotKind::Translated}, // 558
    {"def", QT_TRANSLATE_NOOP("def", "The task name is different from the tsk file!"), SlotKind::Translated}, // 559
    {"def", QT_TRANSLATE_NOOP("def", "The number of slice files does not match the tsk files!"), SlotKind::Translated}, // 560
    {"def", QT_TRANSLATE_NOOP("def", "Failed to find slice layer data!"), SlotKind::Translated}, // 561
    {"def", QT_TRANSLATE_NOOP("def", "Insufficient remaining storage of the printer!"), SlotKind::Translated}, // 562
    {"def", QT_TRANSLATE_NOOP("def", "Failed to find file: %1!"), SlotKind::Translated}, // 563
    {"def", QT_TRANSLATE_NOOP("def", "Shell extraction succeed!"), SlotKind::Translated}, // 564
    {"def", QT_TRANSLATE_NOOP("def", "Shortcut conflict, please reset."), SlotKind::Translated}, // 565
    {"def", QT_TRANSLATE_NOOP("def", "SLC display precision is modified. Valid for the new loaded SLC model."), SlotKind::Translated}, // 566
    {"def", QT_TRANSLATE_NOOP("def", "SLC model is not allow to slice!"), SlotKind::Translated}, // 567
    {"def", QT_TRANSLATE_NOOP("def", "Slice aborted"), SlotKind::Translated}, // 568
    {"def", QT_TRANSLATE_NOOP("def", "Slice finished!"), SlotKind::Translated}, // 569
    {"def", QT_TRANSLATE_NOOP("def", "Slicing Error"), SlotKind::Translated}, // 570
    {"def", QT_TRANSLATE_NOOP("def", "You are running the latest version of Tessaro."), SlotKind::Translated}, // 571
    {"def", QT_TRANSLATE_NOOP("def", "A new version of Tessaro is available, would you like to download?"), SlotKind::Translated}, // 572
    {"def", QT_TRANSLATE_NOOP("def", "Would you like to disconnect the current connection and connect to %1?"), SlotKind::Translated}, // 573
    {"def", QT_TRANSLATE_NOOP("def", "Unknown error!"), SlotKind::Translated}, // 574
    {"def", QT_TRANSLATE_NOOP("def", "The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above."), SlotKind::Translated}, // 575
    {"def", QT_TRANSLATE_NOOP("def", "Same tray name exists!"), SlotKind::Translated}, // 576
    {"def", QT_TRANSLATE_NOOP("def", "The file is not exists!"), SlotKind::Translated}, // 577
    {"def", QT_TRANSLATE_NOOP("def", "open file failed"), SlotKind::Translated}, // 578
    {"def", QT_TRANSLATE_NOOP("def", "read file failed"), SlotKind::Translated}, // 579
    {"def", QT_TRANSLATE_NOOP("def", "reply error"), SlotKind::Translated}, // 580
    {"def", QT_TRANSLATE_NOOP("def", "timeout"), SlotKind::Translated}, // 581
    {"def", QT_TRANSLATE_NOOP("def", "machine disconnected"), SlotKind::Translated}, // 582
    {"def", QT_TRANSLATE_NOOP("def", "memory empty"), SlotKind::Translated}, // 583
    {"def", QT_TRANSLATE_NOOP("def", "load config failed"), SlotKind::Translated}, // 584
    {"def", QT_TRANSLATE_NOOP("def", "load model failed"), SlotKind::Translated}, // 585
    {"def", QT_TRANSLATE_NOOP("def", "parse option failed"), SlotKind::Translated}, // 586
    {"def", QT_TRANSLATE_NOOP("def", "convert cmyk failed"), SlotKind::Translated}, // 587
    {"def", QT_TRANSLATE_NOOP("def", "save tzl file failed"), SlotKind::Translated}, // 588
    {"def", QT_TRANSLATE_NOOP("def", "Model Recommend"), SlotKind::Translated}, // 589
    {"def", QT_TRANSLATE_NOOP("def", "Loading model recommendations..."), SlotKind::Translated}, // 590
    {"def", QT_TRANSLATE_NOOP("def", "Connecting..."), SlotKind::Translated}, // 591
    {"def", QT_TRANSLATE_NOOP("def", "Loading page..."), SlotKind::Translated}, // 592
    {"def", QT_TRANSLATE_NOOP("def", "Preparing recommendations..."), SlotKind::Translated}, // 593
    {"def", QT_TRANSLATE_NOOP("def", "Unable to load model recommendations"), SlotKind::Translated}, // 594
    {"def", QT_TRANSLATE_NOOP("def", "Please check your network connection and try again."), SlotKind::Translated}, // 595
    {"def", QT_TRANSLATE_NOOP("def", "The page took too long to load. Please try again."), SlotKind::Translated}, // 596
    {"def", QT_TRANSLATE_NOOP("def", "The page could not display its content. Please try again."), SlotKind::Translated}, // 597
    {"def", QT_TRANSLATE_NOOP("def", "The page stopped unexpectedly. Please try again."), SlotKind::Translated}, // 598
    {"def", QT_TRANSLATE_NOOP("def", "Retry"), SlotKind::Translated}, // 599
    {"def", QT_TRANSLATE_NOOP("def", "Download"), SlotKind::Translated}, // 600
    {"def", QT_TRANSLATE_NOOP("def", "Download finished!Do you want to open folder?"), SlotKind::Translated}, // 601
    {"def", QT_TRANSLATE_NOOP("def", "The downloaded model is empty!"), SlotKind::Translated}, // 602
    {"def", QT_TRANSLATE_NOOP("def", "Download the recommended model file"), SlotKind::Translated}, // 603
    {"def", QT_TRANSLATE_NOOP("def", "Network exception, please check the network and try again!"), SlotKind::Translated}, // 604
    {"def", QT_TRANSLATE_NOOP("def", "There are unfinished download tasks, please download and try again after completion!"), SlotKind::Translated}, // 605
    {"def", QT_TRANSLATE_NOOP("def", "Display the model loading confirmation panel"), SlotKind::Translated}, // 606
    {"def", QT_TRANSLATE_NOOP("def", "Surface Smoothness"), SlotKind::Translated}, // 607
    {"def", QT_TRANSLATE_NOOP("def", "None"), SlotKind::Translated}, // 608
    {"def", QT_TRANSLATE_NOOP("def", "Low"), SlotKind::Translated}, // 609
    {"def", QT_TRANSLATE_NOOP("def", "High"), SlotKind::Translated}, // 610
    {"def", QT_TRANSLATE_NOOP("def", "Model Loading Confirmation"), SlotKind::Translated}, // 611
    {"def", QT_TRANSLATE_NOOP("def", "Do not show again"), SlotKind::Translated}, // 612
    {"def", QT_TRANSLATE_NOOP("def", "The model is located below the platform and cannot be sliced. Please adjust it and try again!"), SlotKind::Translated}, // 613
    {"def", QT_TRANSLATE_NOOP("def", "Report save failed!"), SlotKind::Translated}, // 614
    {"def", QT_TRANSLATE_NOOP("def", "The model is flat or too small to print: it is thinner than 0.01 mm along one axis."), SlotKind::Translated}, // 615
    {"def", QT_TRANSLATE_NOOP("def", "The metadata of %1 is malformed and was ignored; the model was loaded."), SlotKind::Translated}, // 616
    {"def", QT_TRANSLATE_NOOP("def", "The file is empty."), SlotKind::Translated}, // 617
    {"def", QT_TRANSLATE_NOOP("def", "The archive is damaged: its table of contents is missing, the file may be cut short."), SlotKind::Translated}, // 618
    {"def", QT_TRANSLATE_NOOP("def", "The archive is damaged: its part %1 cannot be read."), SlotKind::Translated}, // 619
    {"def", QT_TRANSLATE_NOOP("def", "This format version is not supported: %1."), SlotKind::Translated}, // 620
    {"def", QT_TRANSLATE_NOOP("def", "The file holds no faces: there is nothing to print."), SlotKind::Translated}, // 621
    {"def", QT_TRANSLATE_NOOP("def", "These textures named by the material library were not found; the model is shown without them:"), SlotKind::Translated}, // 622
    {"def", QT_TRANSLATE_NOOP("def", "%1 (Copy)"), SlotKind::Translated}, // 623
    {"def", QT_TRANSLATE_NOOP("def", "%1 (Copy %2)"), SlotKind::Translated}, // 624
    {"def", QT_TRANSLATE_NOOP("def", "The file cannot be read: %1."), SlotKind::Translated}, // 625
    {"def", QT_TRANSLATE_NOOP("def", "The file holds no OBJ data."), SlotKind::Translated}, // 626
    {"def", QT_TRANSLATE_NOOP("def", "The faces name vertices that the file does not hold: %1."), SlotKind::Translated}, // 627
    {"def", QT_TRANSLATE_NOOP("def", "The file holds coordinates that are not finite numbers (NaN or infinite)."), SlotKind::Translated}, // 628
};

} // namespace textTable

namespace textTable {

// Source texts filed under the names of Qt's own classes, so that lupdate collects them into the
// program's catalogue, where Qt's lookups for its standard dialogs and edit menus can find them.
// Context and text must match Qt's exactly, including the & that marks a mnemonic: "&Open" and
// "Open" are separate entries. Order does not matter here, as showExtraTs() only walks the pairs.
// The size is written out, so change it together with the entries: one too many fails to compile,
// one too few leaves a pair of null pointers at the end.
const QtText kQtTexts[67] = {
    {"QAbstractSpinBox", QT_TRANSLATE_NOOP("QAbstractSpinBox", "&Step up")},
    {"QAbstractSpinBox", QT_TRANSLATE_NOOP("QAbstractSpinBox", "Step &down")},
    {"QAbstractSpinBox", QT_TRANSLATE_NOOP("QAbstractSpinBox", "&Select All")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&Basic colors")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&Pick Screen Color")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&Custom colors")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&Add to Custom Colors")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "Hu&e:")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&Sat:")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&Val:")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&Red:")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&Green:")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "Bl&ue:")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "Cursor at %1, %2\nPress ESC to cancel")},
    {"QColorDialog", QT_TRANSLATE_NOOP("QColorDialog", "&HTML:")},
    {"QDialog", QT_TRANSLATE_NOOP("QDialog", "What's This?")},
    {"QDialogButtonBox", QT_TRANSLATE_NOOP("QDialogButtonBox", "&OK")},
    {"QDialogButtonBox", QT_TRANSLATE_NOOP("QDialogButtonBox", "Cancel")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "&Undo")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "&Redo")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "Cu&t")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "&Copy")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "&Paste")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "Delete")},
    {"QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "Select All")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "All Files (*)")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Directories")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "&Open")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "&Save")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Open")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "%1 already exists.\nDo you want to replace it?")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "My Computer")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "&Rename")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "&Delete")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Show &hidden files")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Back")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Parent Directory")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "List View")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Detail View")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Files of type:")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Directory:")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Are sure you want to delete '%1'?")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Could not delete directory.")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Recent Places")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Save As")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Drive")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "File")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Unknown")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Find Directory")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Show ")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Forward")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "New Folder")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "&New Folder")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "&Choose")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Remove")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "File &name:")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Look in:")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Create New Folder")},
    {"QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "All Files (*.*)")},
    {"QGnomeTheme", QT_TRANSLATE_NOOP("QGnomeTheme", "&Cancel")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "&No")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "OK")},
};

} // namespace textTable
