// The profile exchange file, four ways, each with its own oracle:
// - input starting with byte 1: a row of arbitrary texts is written and read
//   back, and must come back unchanged unless the writer refused it for a
//   reason it really has;
// - input starting with byte 2: a generated file of profile elements (any
//   letter case, duplicates, unknown elements, comments) is read, and the
//   result is compared with a small model of the reading rules;
// - input starting with byte 3: raw file bytes padded with blanks to exactly
//   the size bound and to one byte more, each checked as below;
// - any other input: raw file bytes, also read from a real file. They are
//   judged without the program's reader; a refusal needs a reason from that
//   judgement, and whatever the reader accepts must be what the reading rules
//   give and come back unchanged through a write and a read.
#include "filecontents.h"
#include "profilefile.h"
#include "smallxmlfile.h"

#include <QDomDocument>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

void check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "wrong result: %s\n", what);
        std::abort();
    }
}

// --- A row written and read back ---------------------------------------

// Characters where writers and readers tend to slip.
const char16_t awkwardUnits[] = {u'a',    u'\r',   u'\n',   u'\t',   u' ',    u'<',    u'>',   u'&',
                                 u'"',    u'\'',   u']',    0x0001,  0x001F,  0x007F,  0x0085, 0x00A0,
                                 0x2028,  0xD800,  0xDBFF,  0xDC00,  0xDFFF,  0xFFFE,  0xFFFF, 0xFFFD,
                                 0xFEFF,  0xE000,  u'0',    u'Z',    u'\u00e9', u'-',  u';',   u'?'};

// No escape takes more than five bytes for one UTF-16 unit.
constexpr qsizetype longestEscape = 5;

// Mostly awkward characters and ASCII, now and then any UTF-16 unit, and now
// and then repeated up to just past the length at which its escapes alone
// pass the size bound. No longer: under AddressSanitizer Qt 6.8's writer
// takes seconds for a text of some 16,000 units that mixes escapes with
// other characters (30 ms without it), and slow inputs are findings here.
QString consumeText(FuzzedDataProvider &data)
{
    QString text;
    const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, 24);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t kind = data.ConsumeIntegral<std::uint8_t>();
        if (kind < 0x80)
            text += QChar(awkwardUnits[kind % std::size(awkwardUnits)]);
        else if (kind < 0xF0)
            text += QChar(char16_t(0x20 + kind % 0x5F));
        else
            text += QChar(data.ConsumeIntegral<char16_t>());
    }
    if (data.ConsumeIntegralInRange<int>(0, 15) == 0)
        text = text.repeated(data.ConsumeIntegralInRange<qsizetype>(
            1, documentedSizeBound / longestEscape / std::max<qsizetype>(text.size(), 1) + 1));
    return text;
}

// Code points that XML 1.0 allows, decoded here on their own; a surrogate
// without its partner stands for itself and is not allowed.
bool allowedInXml(const QString &text)
{
    const std::u16string units = text.toStdU16String();
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        const bool allowed = point == 0x9 || point == 0xA || point == 0xD || (point >= 0x20 && point <= 0xD7FF)
            || (point >= 0xE000 && point <= 0xFFFD) || (point >= 0x10000 && point <= 0x10FFFF);
        if (!allowed)
            return false;
    }
    return true;
}

// The rest of a file is well under 1 KB: only texts beyond this can make it
// too large.
bool mayPassSizeBound(const QString &name, const QString &carType)
{
    return longestEscape * (name.size() + carType.size()) + 1024 > documentedSizeBound;
}

struct Row
{
    QString name;
    QString carType;
    std::array<std::optional<std::uint8_t>, RegisterCount> registers;
};

QList<std::pair<QString, QString>> columnsOf(const Row &row, const QString &id)
{
    QList<std::pair<QString, QString>> columns{{QStringLiteral("id"), id},
                                               {ProfileColumns::name, row.name},
                                               {ProfileColumns::carType, row.carType}};
    for (int index = 0; index < RegisterCount; ++index) {
        const auto &value = row.registers[index];
        columns.append({ProfileColumns::registers()[index], value ? QString::number(*value) : QString()});
    }
    return columns;
}

// Writes the row and reads it back: the same row comes back, or the writer
// refuses it for a reason the row really gives.
void checkWrittenAndReadBack(const Row &row, const QString &id)
{
    const WrittenProfileFile written = writeProfileFile(columnsOf(row, id));
    if (!written.refusal.isEmpty()) {
        check(written.bytes.isEmpty(), "a refused row still gives bytes");
        check(!allowedInXml(row.name) || !allowedInXml(row.carType) || mayPassSizeBound(row.name, row.carType),
              "a row that a file can carry was refused");
        return;
    }
    check(allowedInXml(row.name) && allowedInXml(row.carType), "a character XML cannot carry was written");
    check(written.bytes.size() <= documentedSizeBound, "the writer passed the size bound");
    const std::optional<ProfileFile> read = readProfileFile(written.bytes);
    check(read.has_value(), "a written file was not read back");
    check(read->name == row.name, "the name changed");
    check(read->carType == (row.carType.isEmpty() ? std::nullopt : std::optional<QString>(row.carType)),
          "the car type changed");
    check(read->registers == row.registers, "a register changed");
}

void roundTripRow(FuzzedDataProvider &data)
{
    Row row;
    row.name = consumeText(data);
    // The store holds no empty name, and the export never writes one.
    if (row.name.isEmpty())
        return;
    row.carType = consumeText(data);
    for (auto &value : row.registers) {
        if (data.ConsumeBool())
            value = data.ConsumeIntegral<std::uint8_t>();
    }
    const QString id = data.ConsumeBool() ? QString::number(data.ConsumeIntegral<std::int64_t>()) : QString();
    checkWrittenAndReadBack(row, id);
}

// --- A generated file against a model of the reading rules --------------

// An element's content as written, and the text the rules see in it: the
// text it starts with.
struct Content
{
    const char *xml;
    const char16_t *text;
};

const Content contents[] = {
    {"", u""},          {"Hand", u"Hand"},     {"  ", u"  "},          {" 7 ", u" 7 "},
    {"255", u"255"},    {"007", u"007"},       {"256", u"256"},        {"-1", u"-1"},
    {"abc", u"abc"},    {"a&amp;b", u"a&b"},   {"&#13;x", u"\rx"},     {"x<!--c-->y", u"x"},
    {"<![CDATA[12]]>", u"12"}, {"<sub>5</sub>", u""}, {"1<sub/>2", u"1"}, {"\n 9 \n", u"\n 9 \n"},
    {"<!--c-->5", u""}, {"&lt;&gt;", u"<>"},
};

// Element names: the file's own, in any letter case, and others.
const char *const elementNames[] = {"name",   "cartype", "id",     "byte01", "byte05", "byte07",
                                    "byte18", "byte19",  "byte1",  "byte00", "colour", "v:name",
                                    "names",  "carType", "BYTE09", "Name"};

// Between elements, none of which is an element of its own.
const char *const separators[] = {"", "\n  ", "<!-- -->", "<?pi x?>", "\t"};

std::string withRandomCase(FuzzedDataProvider &data, std::string name)
{
    for (char &c : name) {
        if (data.ConsumeBool())
            c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

struct ModelResult
{
    bool refused = false;
    QString name;
    std::optional<QString> carType;
    std::array<std::optional<std::uint8_t>, RegisterCount> registers;
};

// A register's text: digits only, blanks around allowed, 0 to 255.
std::optional<std::uint8_t> modelRegisterValue(const QString &text)
{
    const QString digits = text.trimmed();
    unsigned value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > 255)
            return std::nullopt;
    }
    if (digits.isEmpty())
        return std::nullopt;
    return std::uint8_t(value);
}

// The rules: elements in order, the later of two with one name wins, an
// element without text is passed over, a register of blanks only as well,
// any other register text that is no byte refuses the file, and so does a
// file without a name.
ModelResult model(const std::vector<std::pair<QString, QString>> &elements)
{
    ModelResult result;
    for (const auto &[rawName, text] : elements) {
        const QString name = rawName.toLower();
        if (text.isEmpty())
            continue;
        if (name == QLatin1String("name")) {
            result.name = text;
        } else if (name == QLatin1String("cartype")) {
            result.carType = text;
        } else if (name.size() == 6 && name.startsWith(QLatin1String("byte"))) {
            bool isNumber = false;
            const int number = name.mid(4).toInt(&isNumber);
            if (!isNumber || number < 1 || number > RegisterCount || text.trimmed().isEmpty())
                continue;
            result.registers[number - 1] = modelRegisterValue(text);
            if (!result.registers[number - 1]) {
                result.refused = true;
                return result;
            }
        }
    }
    result.refused = result.name.isEmpty();
    return result;
}

void readGeneratedFile(FuzzedDataProvider &data)
{
    std::string xml = data.ConsumeBool() ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : "";
    const std::string root = withRandomCase(data, data.ConsumeBool() ? "varnprofile" : "profile");
    xml += "<" + root + ">";
    std::vector<std::pair<QString, QString>> elements;
    const int count = data.ConsumeIntegralInRange<int>(0, 12);
    for (int i = 0; i < count; ++i) {
        xml += data.PickValueInArray(separators);
        const std::string name = withRandomCase(data, data.PickValueInArray(elementNames));
        const Content &content = data.PickValueInArray(contents);
        xml += *content.xml ? "<" + name + ">" + content.xml + "</" + name + ">" : "<" + name + "/>";
        elements.emplace_back(QString::fromStdString(name), QString::fromUtf16(content.text));
    }
    xml += "</" + root + ">";

    const ModelResult expected = model(elements);
    const std::optional<ProfileFile> read = readProfileFile(QByteArray::fromStdString(xml));
    check(read.has_value() != expected.refused, "the file was taken or refused against the rules");
    if (!read)
        return;
    check(read->name == expected.name, "not the name the rules give");
    check(read->carType == expected.carType, "not the car type the rules give");
    check(read->registers == expected.registers, "not the registers the rules give");

    // A value the file does not hold stays as it was.
    ProfileValues live;
    live.carType = QStringLiteral("live");
    for (std::uint8_t &value : live.registers)
        value = data.ConsumeIntegral<std::uint8_t>();
    const ProfileValues taken = read->over(live);
    check(taken.carType == expected.carType.value_or(live.carType), "a missing car type did not stay");
    for (int index = 0; index < RegisterCount; ++index) {
        check(taken.registers[index] == expected.registers[index].value_or(live.registers[index]),
              "a missing register did not stay");
    }
}

// --- Raw bytes -------------------------------------------------------------

// The bytes as SmallXmlFile::read gives them back from a real file.
std::optional<QByteArray> readThroughFile(const QByteArray &bytes)
{
    static QTemporaryFile file;
    const bool written = (file.isOpen() || file.open()) && file.resize(0) && file.seek(0)
        && file.write(bytes) == bytes.size() && file.flush();
    check(written, "the scratch file could not be written");
    return SmallXmlFile::read(file.fileName());
}

// What the reading rules see in the bytes, token by token: the root's child
// elements with the text each starts with, and the text of every DOCTYPE.
struct Tokens
{
    std::vector<std::pair<QString, QString>> children;
    QStringList doctypes;
    // A second DOCTYPE, or one after the root has started.
    bool doctypeMisplaced = false;
    int deepestLevel = 0;
    bool error = false;
};

// QDomDocument drops text of white space alone, which the rules keep as an
// element's text; hence the tokens, not the document tree.
Tokens tokensOf(const QByteArray &bytes)
{
    Tokens tokens;
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    bool rootStarted = false;
    bool inChildText = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters) {
            if (inChildText)
                tokens.children.back().second += reader.text();
            continue;
        }
        inChildText = false;
        if (token == QXmlStreamReader::StartElement) {
            rootStarted = true;
            tokens.deepestLevel = std::max(tokens.deepestLevel, ++depth);
            inChildText = depth == 2;
            if (inChildText)
                tokens.children.emplace_back(reader.qualifiedName().toString(), QString());
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::DTD) {
            tokens.doctypeMisplaced = tokens.doctypeMisplaced || rootStarted || !tokens.doctypes.isEmpty();
            tokens.doctypes << reader.text().toString();
        }
    }
    tokens.error = reader.hasError();
    return tokens;
}

// Whether a DOCTYPE declares an entity: "<!ENTITY" as markup, outside
// comments, processing instructions and quoted literals. Every entity, one
// that a parameter entity declares included, needs such a declaration first.
bool declaresEntity(const QString &doctype)
{
    const auto after = [&doctype](QStringView end, qsizetype from) {
        const qsizetype at = doctype.indexOf(end, from);
        return at < 0 ? doctype.size() : at + end.size();
    };
    for (qsizetype at = 0; at < doctype.size();) {
        const QStringView rest = QStringView(doctype).mid(at);
        if (rest.startsWith(u"<!ENTITY"))
            return true;
        if (rest.startsWith(u"<!--"))
            at = after(u"-->", at + 4);
        else if (rest.startsWith(u"<?"))
            at = after(u"?>", at + 2);
        else if (rest.front() == u'"' || rest.front() == u'\'')
            at = after(rest.first(1), at + 1);
        else
            ++at;
    }
    return false;
}

void readRawFile(const QByteArray &bytes)
{
    const bool tooLarge = bytes.size() > documentedSizeBound;
    check(readThroughFile(bytes) == (tooLarge ? std::nullopt : std::optional<QByteArray>(bytes)),
          "a real file was not read as it is, or not refused above the size bound");

    const Tokens tokens = tokensOf(bytes);
    // QDomDocument judges well-formedness: in Qt 6 it reads through
    // QXmlStreamReader as well, but with checks of its own and none of the
    // program's code. It refuses a second DOCTYPE or one after the root, as
    // XML does; the program's reader lets them pass and checks each for
    // entities, which is harmless, so that alone is no reason. It takes time
    // in the square of the nesting depth (seconds at 20,000 levels), so for
    // a deeply nested file the tokens' own verdict stands in.
    const bool wellFormed = tokens.deepestLevel > 500
        ? !tokens.error
        : QDomDocument().setContent(bytes) || (tokens.doctypeMisplaced && !tokens.error);
    const bool declaresEntities = std::any_of(tokens.doctypes.begin(), tokens.doctypes.end(), declaresEntity);
    const ModelResult expected = model(tokens.children);

    const std::optional<ProfileFile> file = readProfileFile(bytes);
    if (!file) {
        check(tooLarge || !wellFormed || declaresEntities || expected.refused, "a file was refused without a reason");
        return;
    }
    check(!tooLarge, "a file above the size bound was read");
    check(wellFormed, "a file that is not well-formed was read");
    check(!declaresEntities, "a file that declares entities was read");
    check(!expected.refused, "a file the reading rules refuse was read");
    check(file->name == expected.name && file->carType == expected.carType && file->registers == expected.registers,
          "not the values the reading rules give");
    checkWrittenAndReadBack({file->name, file->carType.value_or(QString()), file->registers}, QString());
}

// The bytes followed by blanks up to `size` bytes, if they are shorter.
QByteArray paddedWithBlanks(QByteArray bytes, qsizetype size)
{
    if (bytes.size() < size)
        bytes.append(size - bytes.size(), ' ');
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 0 && (data[0] == 1 || data[0] == 2)) {
        FuzzedDataProvider provider(data + 1, size - 1);
        if (data[0] == 1)
            roundTripRow(provider);
        else
            readGeneratedFile(provider);
        return 0;
    }
    if (size > 0 && data[0] == 3) {
        const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        for (const qsizetype padded : {documentedSizeBound, documentedSizeBound + 1})
            readRawFile(paddedWithBlanks(bytes, padded));
        return 0;
    }
    readRawFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
