// Arbitrary bytes as a profile exchange file, through the reader; whatever it
// accepts must survive being written out and read back.
#include "profilefile.h"

#include <cstddef>
#include <cstdint>

namespace {

QList<std::pair<QString, QString>> columnsOf(const ProfileFile &file)
{
    QList<std::pair<QString, QString>> columns{{ProfileColumns::name, file.name},
                                               {ProfileColumns::carType, file.carType.value_or(QString())}};
    for (int index = 0; index < RegisterCount; ++index) {
        const auto &value = file.registers[index];
        columns.append({ProfileColumns::registers()[index], value ? QString::number(*value) : QString()});
    }
    return columns;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ProfileFile> file = readProfileFile(bytes);
    if (!file)
        return 0;
    if (file->name.isEmpty())
        __builtin_trap();

    const std::optional<ProfileFile> again = readProfileFile(writeProfileFile(columnsOf(*file)));
    if (!again || again->name != file->name || again->carType != file->carType
        || again->registers != file->registers)
        __builtin_trap();
    return 0;
}
