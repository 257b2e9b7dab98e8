/*
 * Converts a song book layout to and from indented JSON and reads or writes it on disk. serialize
 * writes lengths rounded to hundredths, colours as names, alignments as words and the header
 * picture as base64, under a format tag and a version. parse insists on the tag, then starts from
 * the struct's defaults and replaces each value whose key is present, so a sparse file still
 * yields a full layout, and finally rejects a layout with no row height or paper. read and write
 * add file access, logging and SongBookError around these.
 */
#include "manager/report/SongBookTemplateFile.h"

#include "manager/report/SongBookError.h"
#include "manager/report/SongBookLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
// serialize writes this under "format", and parse rejects any file whose "format" differs from it.
const QString FormatName = QStringLiteral("song book template");
constexpr int FormatVersion = 1;

// Rounded so that values survive a trip through the designer's two-decimal fields.
double mm(double value)
{
    // For example 7.937 becomes 793.7, rounds to 794 and is stored as 7.94.
    return std::round(value * 100) / 100;
}

QJsonArray rectToJson(const QRectF &rect)
{
    return {mm(rect.x()), mm(rect.y()), mm(rect.width()), mm(rect.height())};
}

// A missing key gives an empty array, so anything but exactly four entries yields the fallback, an
// empty rectangle by default; entries that are not numbers read as 0.
QRectF rectFromJson(const QJsonValue &value, const QRectF &fallback = {})
{
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return fallback;
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// Centre is tested first, so flags holding both centre and right are written as "center"; vertical
// and justify flags are not kept and such an alignment is written as "left".
QString alignToText(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Any word other than "center" or "right", including a missing one, reads back as left.
Qt::Alignment alignFromText(const QString &text)
{
    if (text == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (text == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QJsonObject fontToJson(const FontStyle &font)
{
    return {
        {u"family"_s, font.family}, {u"size"_s, font.pointSize}, {u"bold"_s, font.bold}, {u"italic"_s, font.italic}};
}

// Each key is read with the current default as its fallback, so a missing or wrongly typed key
// keeps the FontStyle default.
FontStyle fontFromJson(const QJsonValue &value)
{
    FontStyle font;
    const QJsonObject o = value.toObject();
    font.family = o.value(u"family"_s).toString(font.family);
    font.pointSize = o.value(u"size"_s).toDouble(font.pointSize);
    font.bold = o.value(u"bold"_s).toBool(font.bold);
    font.italic = o.value(u"italic"_s).toBool(font.italic);
    return font;
}

// A field name in its usual spelling, matched without regard to case; empty when unknown.
QString knownField(const QString &name)
{
    // For example "language" returns "Language"; "Plays" is not among SongField::all, so it comes
    // back empty.
    for (const QString &field : SongField::all()) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return {};
}

QColor colorFromJson(const QJsonValue &value, const QColor &fallback)
{
    // A missing or unparsable colour gives an invalid QColor, and then the fallback is used.
    const QColor color = QColor::fromString(value.toString());
    return color.isValid() ? color : fallback;
}

QJsonArray textsToJson(const QList<TextBox> &texts)
{
    QJsonArray array;
    for (const TextBox &box : texts) {
        // color.name() writes "#rrggbb", so any alpha of the colour is not stored.
        array.append(QJsonObject{{u"rect"_s, rectToJson(box.rect)},
                                 {u"text"_s, box.text},
                                 {u"font"_s, fontToJson(box.font)},
                                 {u"color"_s, box.color.name()},
                                 {u"align"_s, alignToText(box.align)},
                                 {u"frame"_s, box.frame}});
    }
    return array;
}

QList<TextBox> textsFromJson(const QJsonValue &value)
{
    QList<TextBox> texts;
    // A value that is not an array gives an empty list; an item that is not an object becomes a
    // text box of all-default values.
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject o = item.toObject();
        TextBox box;
        box.rect = rectFromJson(o.value(u"rect"_s));
        box.text = o.value(u"text"_s).toString();
        box.font = fontFromJson(o.value(u"font"_s));
        box.color = colorFromJson(o.value(u"color"_s), box.color);
        box.align = alignFromText(o.value(u"align"_s).toString());
        // A missing frame key reads as false.
        box.frame = o.value(u"frame"_s).toBool();
        texts.append(box);
    }
    return texts;
}
} // namespace

QByteArray SongBookTemplateFile::serialize(const SongBookTemplate &t)
{
    QJsonArray columns;
    for (const BookColumn &c : t.cells) {
        columns.append(QJsonObject{{u"heading"_s, c.heading},
                                   {u"width"_s, mm(c.width)},
                                   {u"field"_s, c.field},
                                   {u"format"_s, c.format},
                                   {u"align"_s, alignToText(c.align)},
                                   {u"headingAlign"_s, alignToText(c.headingAlign)},
                                   {u"font"_s, fontToJson(c.font)}});
    }
    QJsonObject picture{{u"rect"_s, rectToJson(t.picture.rect)},
                        {u"image"_s, QString::fromLatin1(t.picture.image.toBase64())}};
    QJsonObject root{
        {u"format"_s, FormatName},
        {u"version"_s, FormatVersion},
        {u"page"_s, QJsonObject{{u"paper"_s, QJsonArray{mm(t.paper.width()), mm(t.paper.height())}},
                                {u"margins"_s, QJsonObject{{u"left"_s, mm(t.margins.left())},
                                                           {u"top"_s, mm(t.margins.top())},
                                                           {u"right"_s, mm(t.margins.right())},
                                                           {u"bottom"_s, mm(t.margins.bottom())}}},
                                {u"columns"_s, t.columns},
                                {u"fallbackFont"_s, t.fallbackFamily},
                                {u"columnWidth"_s, mm(t.columnWidth)}}},
        {u"pageHeader"_s, QJsonObject{{u"height"_s, mm(t.headerHeight)},
                                      {u"picture"_s, picture},
                                      {u"texts"_s, textsToJson(t.headerTexts)},
                                      {u"headings"_s, QJsonObject{{u"top"_s, mm(t.headingTop)},
                                                                  {u"height"_s, mm(t.headingHeight)},
                                                                  {u"font"_s, fontToJson(t.headingFont)},
                                                                  {u"color"_s, t.headingColor.name()}}}}},
        {u"dataRow"_s, QJsonObject{{u"height"_s, mm(t.rowHeight)},
                                   {u"frameColor"_s, t.frameColor.name()},
                                   {u"fillerMinSpace"_s, mm(t.fillerMinSpace)},
                                   {u"groupField"_s, t.groupField},
                                   {u"cells"_s, columns}}},
        {u"pageFooter"_s, QJsonObject{{u"height"_s, mm(t.footerHeight)},
                                      {u"dateFormat"_s, t.dateFormat},
                                      {u"texts"_s, textsToJson(t.footerTexts)}}},
    };
    // Indented output keeps the file readable and editable by hand.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

SongBookTemplate SongBookTemplateFile::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A syntax error gives a null document, and the parser's message is passed on in the
    // exception.
    if (doc.isNull())
        throw SongBookError(QStringLiteral("The report template is damaged: %1").arg(error.errorString()));
    // A valid document whose top level is not an object gives an empty object here, which then
    // fails the format check.
    const QJsonObject root = doc.object();
    if (root.value(u"format"_s).toString() != FormatName)
        throw SongBookError(QStringLiteral("The file is not a song book template."));

    // Starting from the struct's defaults is what makes every key below optional.
    SongBookTemplate t;
    const QJsonObject page = root.value(u"page"_s).toObject();
    const QJsonArray paper = page.value(u"paper"_s).toArray();
    // The paper size is replaced only by an array of exactly two values.
    if (paper.size() == 2)
        t.paper = QSizeF(paper[0].toDouble(), paper[1].toDouble());
    const QJsonObject margins = page.value(u"margins"_s).toObject();
    t.margins = QMarginsF(
        margins.value(u"left"_s).toDouble(t.margins.left()), margins.value(u"top"_s).toDouble(t.margins.top()),
        margins.value(u"right"_s).toDouble(t.margins.right()), margins.value(u"bottom"_s).toDouble(t.margins.bottom()));
    // A columns value of 0 or below is raised to 1 so that there is always one column of songs.
    t.columns = std::max(1, page.value(u"columns"_s).toInt(t.columns));
    t.columnWidth = page.value(u"columnWidth"_s).toDouble(t.columnWidth);
    t.fallbackFamily = page.value(u"fallbackFont"_s).toString(t.fallbackFamily);

    const QJsonObject header = root.value(u"pageHeader"_s).toObject();
    t.headerHeight = header.value(u"height"_s).toDouble(t.headerHeight);
    const QJsonObject picture = header.value(u"picture"_s).toObject();
    t.picture.rect = rectFromJson(picture.value(u"rect"_s));
    // A missing image key decodes to an empty byte array, which means no picture.
    t.picture.image = QByteArray::fromBase64(picture.value(u"image"_s).toString().toLatin1());
    t.headerTexts = textsFromJson(header.value(u"texts"_s));
    const QJsonObject headings = header.value(u"headings"_s).toObject();
    t.headingTop = headings.value(u"top"_s).toDouble(t.headingTop);
    t.headingHeight = headings.value(u"height"_s).toDouble(t.headingHeight);
    // The heading font is rebuilt from defaults plus the keys present, not from the struct's
    // heading font.
    t.headingFont = fontFromJson(headings.value(u"font"_s));
    t.headingColor = colorFromJson(headings.value(u"color"_s), t.headingColor);

    const QJsonObject row = root.value(u"dataRow"_s).toObject();
    t.rowHeight = row.value(u"height"_s).toDouble(t.rowHeight);
    t.frameColor = colorFromJson(row.value(u"frameColor"_s), t.frameColor);
    t.fillerMinSpace = row.value(u"fillerMinSpace"_s).toDouble(t.fillerMinSpace);
    // An unknown or missing group field becomes empty, which means no group heading rows.
    t.groupField = knownField(row.value(u"groupField"_s).toString());
    for (const QJsonValue &item : row.value(u"cells"_s).toArray()) {
        const QJsonObject o = item.toObject();
        BookColumn c;
        c.heading = o.value(u"heading"_s).toString();
        // A cell without a width gets the BookColumn default of 30 mm.
        c.width = o.value(u"width"_s).toDouble(c.width);
        c.field = o.value(u"field"_s).toString();
        c.format = o.value(u"format"_s).toString();
        c.align = alignFromText(o.value(u"align"_s).toString());
        // Templates from before headings had their own alignment printed them centred.
        if (o.contains(u"headingAlign"_s))
            c.headingAlign = alignFromText(o.value(u"headingAlign"_s).toString());
        c.font = fontFromJson(o.value(u"font"_s));
        t.cells.append(c);
    }

    const QJsonObject footer = root.value(u"pageFooter"_s).toObject();
    t.footerHeight = footer.value(u"height"_s).toDouble(t.footerHeight);
    t.dateFormat = footer.value(u"dateFormat"_s).toString(t.dateFormat);
    t.footerTexts = textsFromJson(footer.value(u"texts"_s));

    // This check runs after every key is read, so a file can only pass with a positive row height
    // and a paper of positive width and height.
    if (t.rowHeight <= 0 || t.paper.isEmpty())
        throw SongBookError(QStringLiteral("The report template has no usable page or row size."));
    return t;
}

SongBookTemplate SongBookTemplateFile::read(const QString &path)
{
    QFile file(path);
    // The log line and the exception both carry the path and the system's reason.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSongBook) << "cannot read template" << path << file.errorString();
        throw SongBookError(QStringLiteral("Cannot read the report template '%1': %2").arg(path, file.errorString()));
    }
    // Errors from parse reach the caller unchanged.
    return parse(file.readAll());
}

void SongBookTemplateFile::write(const SongBookTemplate &layout, const QString &path)
{
    QSaveFile file(path);
    // The conditions short-circuit, so commit runs only after a successful open and write; without
    // a commit QSaveFile drops its temporary file and the file at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(serialize(layout)) < 0 || !file.commit()) {
        qCWarning(lcSongBook) << "cannot write template" << path << file.errorString();
        throw SongBookError(QStringLiteral("Cannot save the report template '%1': %2").arg(path, file.errorString()));
    }
}
