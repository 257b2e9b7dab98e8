/*
 * Works out the numeric language identifier for the running machine. current() prefers a
 * LanguageId from the shared configuration file, read with parse(). Otherwise it maps the system
 * QLocale through fromLocale(), which packs a primary and a sub-language number with make().
 */
#include "shared/SystemLanguage.h"

#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

namespace SystemLanguage {

namespace {
constexpr quint16 make(quint16 primary, quint16 sub)
{
    // The sub-language goes above bit 10: make(0x04, 0x01) is (1 << 10) | 4 = 0x0404, and
    // make(0x09, 0x02) is 0x0809.
    return quint16((sub << 10) | primary);
}

// Primary language numbers of the languages a venue is likely to run in.
quint16 primaryOf(QLocale::Language language)
{
    switch (language) {
    case QLocale::Arabic:
        return 0x01;
    case QLocale::Chinese:
        return 0x04;
    case QLocale::German:
        return 0x07;
    case QLocale::Greek:
        return 0x08;
    case QLocale::English:
        return 0x09;
    case QLocale::Spanish:
        return 0x0A;
    case QLocale::French:
        return 0x0C;
    case QLocale::Italian:
        return 0x10;
    case QLocale::Japanese:
        return 0x11;
    case QLocale::Korean:
        return 0x12;
    case QLocale::Dutch:
        return 0x13;
    case QLocale::Portuguese:
        return 0x16;
    case QLocale::Russian:
        return 0x19;
    case QLocale::Thai:
        return 0x1E;
    case QLocale::Indonesian:
        return 0x21;
    case QLocale::Vietnamese:
        return 0x2A;
    case QLocale::Malay:
        return 0x3E;
    case QLocale::Filipino:
        return 0x64;
    default:
        // 0 marks a language without a known number, and fromLocale() then falls back to English
        // (USA).
        return 0;
    }
}
} // namespace

quint16 fromLocale(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    const QLocale::Territory territory = locale.territory();
    if (language == QLocale::Chinese) {
        switch (territory) {
        case QLocale::Taiwan:
            return make(0x04, 0x01);
        case QLocale::HongKong:
            return make(0x04, 0x03);
        case QLocale::Singapore:
            return make(0x04, 0x04);
        case QLocale::Macau:
            return make(0x04, 0x05);
        default:
            // A traditional-script locale without a territory reads as Taiwan.
            return locale.script() == QLocale::TraditionalChineseScript ? make(0x04, 0x01) : make(0x04, 0x02);
        }
    }
    // Only British English gets its own sub-language; every other English locale takes
    // sub-language 1, like the languages below.
    if (language == QLocale::English && territory == QLocale::UnitedKingdom)
        return make(0x09, 0x02);
    const quint16 primary = primaryOf(language);
    return primary ? make(primary, 0x01) : EnglishUnitedStates;
}

quint16 parse(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const uint value =
        t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toUInt(&ok, 16) : t.toUInt(&ok, 10);
    // Values above 0xFFFF, such as 70000, and failed parses both give 0, which current() reads as
    // no setting.
    return ok && value <= 0xFFFF ? quint16(value) : 0;
}

quint16 current()
{
    IniFile config(SharedConfig::path());
    if (config.load()) {
        // A setting of 0, a missing key or a file that does not load all fall through to the
        // system locale.
        if (const quint16 id = parse(config.value(SharedConfig::SystemSection, SharedConfig::LanguageIdKey)))
            return id;
    }
    return fromLocale(QLocale::system());
}

} // namespace SystemLanguage
