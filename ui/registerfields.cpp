/*
 * Keeps every register's raw field and caption label for the advanced page in one static table and
 * turns it into layout records for buildObjects. Each register yields a field record and a label
 * record. The field's use decides whether it is editable with a change reaction, shown but
 * disabled, or hidden along with its label.
 */
#include "registerfields.h"

namespace {

constexpr int labelWidth = 106;

ObjectRecord fieldObject(const RegisterField &raw)
{
    // The reaction hands the window the table entry itself, which stays valid for the program's
    // life because the table is static.
    if (raw.use == FieldUse::Editable) {
        return numberField(raw.field, Page::Advanced, raw.place, {},
                           [&raw](mainWindow &window) { window.rawFieldTextChanged(raw); });
    }
    // Non-editable fields get no reaction and are disabled; hidden ones are also made invisible,
    // but their objects are still created.
    const ObjectRecord record = disabled(numberField(raw.field, Page::Advanced, raw.place));
    return raw.use == FieldUse::Hidden ? invisible(record) : record;
}

ObjectRecord labelObject(const RegisterField &raw)
{
    // Labels stay enabled even beside disabled fields; only hidden registers hide them.
    const ObjectRecord record = label(raw.label, Page::Advanced,
                                      QRect(raw.labelLeft, raw.place.y(), labelWidth, labelHeight),
                                      raw.caption);
    return raw.use == FieldUse::Hidden ? invisible(record) : record;
}

} // namespace

const std::array<RegisterField, RegisterCount> &registerFields()
{
    using Use = FieldUse;
    // Built on first call. Registers 1–9 sit at x 195 and 10–18 at x 354, in rows 34 apart from y
    // 60. Field tabs run from register 1, then 9 down to 2, then 12 down to 10, then 18 down to
    // 13. Qt passes over the disabled and hidden ones, and the labels take no focus.
    static const std::array<RegisterField, RegisterCount> fields{{
        {1, {OBJECT(EditField_Byte1), 43, 0}, {OBJECT(StaticText_Byte1), 52, 9},
         "Header", {195, 60}, 239, Use::Shown},
        {2, {OBJECT(EditField_Byte2), 51, 8}, {OBJECT(StaticText_Byte2), 57, 14},
         "Header", {195, 94}, 239, Use::Shown},
        {3, {OBJECT(EditField_Byte3), 50, 7}, {OBJECT(StaticText_Byte3), 56, 13},
         "Gain", {195, 128}, 239, Use::Editable},
        {4, {OBJECT(EditField_Byte4), 49, 6}, {OBJECT(StaticText_Byte4), 55, 12},
         "Speed", {195, 162}, 239, Use::Editable},
        {5, {OBJECT(EditField_Byte5), 48, 5}, {OBJECT(StaticText_Byte5), 54, 11},
         "Punch", {195, 196}, 239, Use::Editable},
        {6, {OBJECT(EditField_Byte6), 47, 4}, {OBJECT(StaticText_Byte6), 53, 10},
         "Drive Band", {195, 230}, 239, Use::Editable},
        {7, {OBJECT(EditField_Byte7), 46, 3}, {OBJECT(StaticText_Byte7), 58, 15},
         "Dump", {195, 264}, 241, Use::Editable},
        {8, {OBJECT(EditField_Byte8), 45, 2}, {OBJECT(StaticText_Byte8), 59, 16},
         "Drive Frequency", {195, 298}, 241, Use::Editable},
        {9, {OBJECT(EditField_Byte9), 44, 1}, {OBJECT(StaticText_Byte9), 60, 17},
         "Unknown", {195, 332}, 239, Use::Editable},
        {10, {OBJECT(EditField_Byte10), 63, 20}, {OBJECT(StaticText_Byte10), 64, 21},
         "Unknown", {354, 60}, 400, Use::Editable},
        {11, {OBJECT(EditField_Byte11), 62, 19}, {OBJECT(StaticText_Byte11), 65, 22},
         "Neutral High", {354, 94}, 398, Use::Editable},
        {12, {OBJECT(EditField_Byte12), 61, 18}, {OBJECT(StaticText_Byte12), 66, 23},
         "Neutral Low", {354, 128}, 398, Use::Editable},
        {13, {OBJECT(EditField_Byte13), 72, 29}, {OBJECT(StaticText_Byte13), 73, 30},
         "Virtual Inertia", {354, 162}, 398, Use::Editable},
        {14, {OBJECT(EditField_Byte14), 71, 28}, {OBJECT(StaticText_Byte14), 74, 31},
         "Unknown", {354, 196}, 398, Use::Editable},
        {15, {OBJECT(EditField_Byte15), 70, 27}, {OBJECT(StaticText_Byte15), 75, 32},
         "Back Timing", {354, 230}, 398, Use::Editable},
        {16, {OBJECT(EditField_Byte16), 69, 26}, {OBJECT(StaticText_Byte16), 76, 33},
         "Steering Gain", {354, 264}, 398, Use::Editable},
        {17, {OBJECT(EditField_Byte17), 68, 25}, {OBJECT(StaticText_Byte17), 77, 34},
         "Throttle Gain", {354, 298}, 398, Use::Editable},
        {18, {OBJECT(EditField_Byte18), 67, 24}, {OBJECT(StaticText_Byte18), 78, 35},
         "Checksum", {354, 332}, 398, Use::Hidden},
    }};
    return fields;
}

std::vector<ObjectRecord> registerFieldObjects()
{
    std::vector<ObjectRecord> records;
    for (const RegisterField &raw : registerFields()) {
        // Field then label, though their numbers, not this order, set creation order.
        records.push_back(fieldObject(raw));
        records.push_back(labelObject(raw));
    }
    return records;
}
