#pragma once
#include <QColor>
#include <QPixmap>
#include <QWidget>

// A picture inside a decorative frame: a bevel and shaded gradients around
// it, square or with round corners. The artist browser shows its photos in it.
class TDsFramedImage : public QWidget
{
    Q_OBJECT
public:
    enum FrameCornerKind { fcSquare, fcRound };
    Q_ENUM(FrameCornerKind)
    enum FrameStyleKind { fsNone, fsGradient, fsFlat, fsGradFlat, fsFlatGrad, fsInGrad, fsOutGrad };
    Q_ENUM(FrameStyleKind)
    enum AlignKind { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(AlignKind)

    static constexpr int DefaultSize = 89;
    static constexpr int MinFrameWidth = 4;
    static constexpr int MaxFrameWidth = 20;
    static constexpr int MaxCornerRadius = 30;

    explicit TDsFramedImage(QWidget *parent = nullptr);

    // Keeps the control at one side of its parent (as wide or as high as the
    // parent there) or filling it; the parent's resizing moves it along.
    AlignKind align() const { return m_align; }
    void setAlign(AlignKind align);

    // False: the picture is stretched to fill the area inside the frame.
    // True: the control takes the picture's size plus the frame on each side
    // (aligned at the top or bottom only its height, at the left or right
    // only its width, filling the parent neither) and draws the picture
    // unscaled: inside the frame at the top left without alignment, else
    // centred along the side the alignment sets (both ways when filling).
    bool actualSize() const { return m_actualSize; }
    void setActualSize(bool on);

    const QPixmap &picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    // The file the picture came from; empty when it was set otherwise.
    const QString &pictureFile() const { return m_pictureFile; }
    bool loadPicture(const QString &file);

    QColor colorHigh() const { return m_colorHigh; }
    void setColorHigh(const QColor &colour);
    QColor colorLow() const { return m_colorLow; }
    void setColorLow(const QColor &colour);
    QColor frameColor() const { return m_frameColor; }
    void setFrameColor(const QColor &colour);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &colour);

    FrameCornerKind frameCorner() const { return m_frameCorner; }
    void setFrameCorner(FrameCornerKind corner);
    FrameStyleKind frameStyle() const { return m_frameStyle; }
    void setFrameStyle(FrameStyleKind style);

    // 4..20; a smaller corner radius follows when 4 x width falls below it.
    // A frame wider than half the smaller side is narrowed after painting,
    // within the same limits.
    int frameWidth() const { return m_frameWidth; }
    void setFrameWidth(int width);
    // 0..30, and below 4 x the frame width.
    int cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(int radius);

    QSize sizeHint() const override;

    // The colour of the gradient outline at distance i of a gradient g pixels wide.
    static QColor gradientColour(const QColor &shadow, const QColor &face, int g, int i);

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int drawnFrameWidth() const;
    QRect pictureRect(int w) const;
    void fitToPicture();
    void realign();
    QSize pictureSize() const;

    AlignKind m_align = alNone;
    QObject *m_alignedIn = nullptr; // the parent whose resizing is followed
    bool m_actualSize = false;
    QPixmap m_picture;
    QString m_pictureFile;
    QColor m_colorHigh{232, 232, 224};
    QColor m_colorLow{162, 141, 104};
    QColor m_frameColor;
    QColor m_shadowColor{128, 128, 128};
    FrameCornerKind m_frameCorner = fcRound;
    FrameStyleKind m_frameStyle = fsGradient;
    int m_frameWidth = 8;
    int m_cornerRadius = 10;
};
