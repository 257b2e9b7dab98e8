// Any bytes as a saved queue's stored value (UTF-16 code units, as the
// library's column holds them). The entries come out numbered from 1, each
// having used up its five separators; written again they give the same text
// form and read back equal, through the column's encoding too.
#include "FuzzSupport.h"
#include "player/core/MyWideMemoField.h"
#include "player/core/SavedQueues.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = MyWideMemoField::decode(bytes);
    FUZZ_CHECK(text.size() == bytes.size() / 2);
    FUZZ_CHECK(MyWideMemoField::encode(text) == bytes.left(bytes.size() & ~qsizetype(1)));
    FUZZ_CHECK(MyWideMemoField::fromStored(MyWideMemoField::toStored(text)) == text);
    FUZZ_CHECK(MyWideMemoField::fromStored(QVariant(text)) == text);

    const QList<QueueEntry> entries = SavedQueues::parse(text);
    FUZZ_CHECK(entries.size() <= text.count(u'|') / 5);
    for (qsizetype i = 0; i < entries.size(); ++i)
        FUZZ_CHECK(entries.at(i).xh == i + 1);

    // The same list written again: what any save of these entries stores.
    const QString written = SavedQueues::serialise(entries);
    FUZZ_CHECK(written.size() >= 6 * entries.size()); // "||0|0|" at the least: never "nothing saved"
    FUZZ_CHECK(SavedQueues::parse(written) == entries);
    FUZZ_CHECK(SavedQueues::serialise(SavedQueues::parse(written)) == written);
    FUZZ_CHECK(SavedQueues::parse(MyWideMemoField::fromStored(MyWideMemoField::toStored(written))) == entries);

    // A list is read up to its first incomplete entry: anything after a
    // complete list leaves its entries as they were.
    FUZZ_CHECK(SavedQueues::parse(written + text).mid(0, entries.size()) == entries);
    return 0;
}
