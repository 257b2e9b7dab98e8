#include "manager/report/SongBookTemplateFile.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString FormatName = QStringLiteral("song book template");
constexpr int FormatVersion = 1;

// Rounded so that values survive a trip through the designer's two-decimal fields.
double mm(double value)
{
    return std::round(value * 100) / 100;
}

QJsonArray rectToJson(const QRectF &rect)
{
    return {mm(rect.x()), mm(rect.y()), mm(rect.width()), mm(rect.height())};
}

QRectF rectFromJson(const QJsonValue &value, const QRectF &fallback = {})
{
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return fallback;
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

QString alignToText(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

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
    return {{"family", font.family}, {"size", font.pointSize}, {"bold", font.bold}, {"italic", font.italic}};
}

FontStyle fontFromJson(const QJsonValue &value)
{
    FontStyle font;
    const QJsonObject o = value.toObject();
    font.family = o.value("family").toString(font.family);
    font.pointSize = o.value("size").toDouble(font.pointSize);
    font.bold = o.value("bold").toBool(font.bold);
    font.italic = o.value("italic").toBool(font.italic);
    return font;
}

QColor colorFromJson(const QJsonValue &value, const QColor &fallback)
{
    const QColor color = QColor::fromString(value.toString());
    return color.isValid() ? color : fallback;
}

QJsonArray textsToJson(const QList<TextBox> &texts)
{
    QJsonArray array;
    for (const TextBox &box : texts) {
        array.append(QJsonObject{{"rect", rectToJson(box.rect)},
                                 {"text", box.text},
                                 {"font", fontToJson(box.font)},
                                 {"color", box.color.name()},
                                 {"align", alignToText(box.align)},
                                 {"frame", box.frame}});
    }
    return array;
}

QList<TextBox> textsFromJson(const QJsonValue &value)
{
    QList<TextBox> texts;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject o = item.toObject();
        TextBox box;
        box.rect = rectFromJson(o.value("rect"));
        box.text = o.value("text").toString();
        box.font = fontFromJson(o.value("font"));
        box.color = colorFromJson(o.value("color"), box.color);
        box.align = alignFromText(o.value("align").toString());
        box.frame = o.value("frame").toBool();
        texts.append(box);
    }
    return texts;
}
} // namespace

QByteArray SongBookTemplateFile::serialize(const SongBookTemplate &t)
{
    QJsonArray columns;
    for (const BookColumn &c : t.cells) {
        columns.append(QJsonObject{{"heading", c.heading},
                                   {"width", mm(c.width)},
                                   {"field", c.field},
                                   {"format", c.format},
                                   {"align", alignToText(c.align)},
                                   {"font", fontToJson(c.font)}});
    }
    QJsonObject picture{{"rect", rectToJson(t.picture.rect)},
                        {"image", QString::fromLatin1(t.picture.image.toBase64())}};
    QJsonObject root{
        {"format", FormatName},
        {"version", FormatVersion},
        {"page", QJsonObject{{"paper", QJsonArray{mm(t.paper.width()), mm(t.paper.height())}},
                             {"margins", QJsonObject{{"left", mm(t.margins.left())},
                                                     {"top", mm(t.margins.top())},
                                                     {"right", mm(t.margins.right())},
                                                     {"bottom", mm(t.margins.bottom())}}},
                             {"columns", t.columns},
                             {"fallbackFont", t.fallbackFamily},
                             {"columnWidth", mm(t.columnWidth)}}},
        {"pageHeader", QJsonObject{{"height", mm(t.headerHeight)},
                                   {"picture", picture},
                                   {"texts", textsToJson(t.headerTexts)},
                                   {"headings", QJsonObject{{"top", mm(t.headingTop)},
                                                            {"height", mm(t.headingHeight)},
                                                            {"font", fontToJson(t.headingFont)},
                                                            {"color", t.headingColor.name()}}}}},
        {"dataRow", QJsonObject{{"height", mm(t.rowHeight)},
                                {"frameColor", t.frameColor.name()},
                                {"fillerMinSpace", mm(t.fillerMinSpace)},
                                {"cells", columns}}},
        {"pageFooter", QJsonObject{{"height", mm(t.footerHeight)},
                                   {"dateFormat", t.dateFormat},
                                   {"texts", textsToJson(t.footerTexts)}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

SongBookTemplate SongBookTemplateFile::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull())
        throw SongBookError(QStringLiteral("The report template is damaged: %1").arg(error.errorString()));
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != FormatName)
        throw SongBookError(QStringLiteral("The file is not a song book template."));

    SongBookTemplate t;
    const QJsonObject page = root.value("page").toObject();
    const QJsonArray paper = page.value("paper").toArray();
    if (paper.size() == 2)
        t.paper = QSizeF(paper[0].toDouble(), paper[1].toDouble());
    const QJsonObject margins = page.value("margins").toObject();
    t.margins = QMarginsF(margins.value("left").toDouble(t.margins.left()),
                          margins.value("top").toDouble(t.margins.top()),
                          margins.value("right").toDouble(t.margins.right()),
                          margins.value("bottom").toDouble(t.margins.bottom()));
    t.columns = std::max(1, page.value("columns").toInt(t.columns));
    t.columnWidth = page.value("columnWidth").toDouble(t.columnWidth);
    t.fallbackFamily = page.value("fallbackFont").toString(t.fallbackFamily);

    const QJsonObject header = root.value("pageHeader").toObject();
    t.headerHeight = header.value("height").toDouble(t.headerHeight);
    const QJsonObject picture = header.value("picture").toObject();
    t.picture.rect = rectFromJson(picture.value("rect"));
    t.picture.image = QByteArray::fromBase64(picture.value("image").toString().toLatin1());
    t.headerTexts = textsFromJson(header.value("texts"));
    const QJsonObject headings = header.value("headings").toObject();
    t.headingTop = headings.value("top").toDouble(t.headingTop);
    t.headingHeight = headings.value("height").toDouble(t.headingHeight);
    t.headingFont = fontFromJson(headings.value("font"));
    t.headingColor = colorFromJson(headings.value("color"), t.headingColor);

    const QJsonObject row = root.value("dataRow").toObject();
    t.rowHeight = row.value("height").toDouble(t.rowHeight);
    t.frameColor = colorFromJson(row.value("frameColor"), t.frameColor);
    t.fillerMinSpace = row.value("fillerMinSpace").toDouble(t.fillerMinSpace);
    for (const QJsonValue &item : row.value("cells").toArray()) {
        const QJsonObject o = item.toObject();
        BookColumn c;
        c.heading = o.value("heading").toString();
        c.width = o.value("width").toDouble(c.width);
        c.field = o.value("field").toString();
        c.format = o.value("format").toString();
        c.align = alignFromText(o.value("align").toString());
        c.font = fontFromJson(o.value("font"));
        t.cells.append(c);
    }

    const QJsonObject footer = root.value("pageFooter").toObject();
    t.footerHeight = footer.value("height").toDouble(t.footerHeight);
    t.dateFormat = footer.value("dateFormat").toString(t.dateFormat);
    t.footerTexts = textsFromJson(footer.value("texts"));

    if (t.rowHeight <= 0 || t.paper.isEmpty())
        throw SongBookError(QStringLiteral("The report template has no usable page or row size."));
    return t;
}

SongBookTemplate SongBookTemplateFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSongBook) << "cannot read template" << path << file.errorString();
        throw SongBookError(QStringLiteral("Cannot read the report template '%1': %2").arg(path, file.errorString()));
    }
    return parse(file.readAll());
}

void SongBookTemplateFile::write(const SongBookTemplate &layout, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(serialize(layout)) < 0 || !file.commit()) {
        qCWarning(lcSongBook) << "cannot write template" << path << file.errorString();
        throw SongBookError(QStringLiteral("Cannot save the report template '%1': %2").arg(path, file.errorString()));
    }
}
