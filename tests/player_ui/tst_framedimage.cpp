// The framed picture of the artist page: where it sits when aligned in its
// parent, where the picture is drawn at its actual size, and how a frame too
// wide for the control is narrowed.
#include "player/controls/DsFramedImage.h"

#include <QtTest>

namespace {
QPixmap redPicture()
{
    QPixmap picture(40, 30);
    picture.fill(Qt::red);
    return picture;
}

bool isRed(const QImage &image, QPoint at)
{
    return image.rect().contains(at) && image.pixelColor(at) == QColor(Qt::red);
}
} // namespace

class TestFramedImage : public QObject
{
    Q_OBJECT

private slots:
    void alignedAtActualSize_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("picture"); // in the control's coordinates
        // Parent 300 x 200, picture 40 x 30, frame 8: the control is 56 x 46 where it owns the size.
        QTest::newRow("none: at its place, picture at the frame")
            << int(TDsFramedImage::alNone) << QRect(10, 10, 56, 46) << QRect(8, 8, 40, 30);
        QTest::newRow("top: across, picture centred across")
            << int(TDsFramedImage::alTop) << QRect(0, 0, 300, 46) << QRect(130, 8, 40, 30);
        QTest::newRow("bottom") << int(TDsFramedImage::alBottom) << QRect(0, 154, 300, 46) << QRect(130, 8, 40, 30);
        QTest::newRow("left: down the side, picture centred down")
            << int(TDsFramedImage::alLeft) << QRect(0, 0, 56, 200) << QRect(8, 85, 40, 30);
        QTest::newRow("right") << int(TDsFramedImage::alRight) << QRect(244, 0, 56, 200) << QRect(8, 85, 40, 30);
        QTest::newRow("client: all of it, picture in the middle")
            << int(TDsFramedImage::alClient) << QRect(0, 0, 300, 200) << QRect(130, 85, 40, 30);
    }

    void alignedAtActualSize()
    {
        QFETCH(int, align);
        QFETCH(QRect, geometry);
        QFETCH(QRect, picture);
        QWidget parent;
        parent.resize(300, 200);
        parent.show();
        auto *image = new TDsFramedImage(&parent);
        image->move(10, 10);
        // As the artist page: square, no bevel over the picture's edge.
        image->setFrameCorner(TDsFramedImage::fcSquare);
        image->setFrameStyle(TDsFramedImage::fsInGrad);
        image->setPicture(redPicture());
        image->setActualSize(true);
        image->setAlign(TDsFramedImage::AlignKind(align));
        QCOMPARE(image->geometry(), geometry);

        const QImage drawn = image->grab().toImage();
        for (const QPoint corner : {picture.topLeft(), picture.topRight(), picture.bottomLeft(), picture.bottomRight()})
            QVERIFY2(isRed(drawn, corner), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        QVERIFY(!isRed(drawn, picture.topLeft() - QPoint(1, 0)));
        QVERIFY(!isRed(drawn, picture.topLeft() - QPoint(0, 1)));
        QVERIFY(!isRed(drawn, picture.bottomRight() + QPoint(1, 1)));
        // The frame's gradient runs to grey at the picture's edge, on every side.
        const QColor shadow(128, 128, 128);
        QCOMPARE(drawn.pixelColor(picture.topLeft() - QPoint(1, 1)), shadow);
        QCOMPARE(drawn.pixelColor(picture.bottomRight() + QPoint(1, 1)), shadow);
    }

    void alignmentFollowsTheParent()
    {
        QWidget parent;
        parent.resize(300, 200);
        parent.show();
        auto *image = new TDsFramedImage(&parent);
        image->setFrameCorner(TDsFramedImage::fcSquare);
        image->setFrameStyle(TDsFramedImage::fsInGrad);
        image->setPicture(redPicture());
        image->setAlign(TDsFramedImage::alBottom);
        const int height = image->height();
        parent.resize(420, 260);
        QCOMPARE(image->geometry(), QRect(0, 260 - height, 420, height));
        // Stretched (not at its actual size) the picture fills the frame's inside.
        image->setAlign(TDsFramedImage::alClient);
        parent.resize(100, 80);
        QCOMPARE(image->geometry(), QRect(0, 0, 100, 80));
        const QImage drawn = image->grab().toImage();
        QVERIFY(isRed(drawn, QPoint(8, 8)));
        QVERIFY(isRed(drawn, QPoint(91, 71)));
    }

    void wideFrameIsNarrowedWithinItsLimits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("frameAfter");
        QTest::addColumn<int>("radiusAfter");
        QTest::newRow("fits: unchanged") << QSize(20, 30) << 10 << 8 << 10;
        QTest::newRow("12 wide: half of it") << QSize(12, 40) << 10 << 6 << 10;
        QTest::newRow("the corner follows the narrower frame") << QSize(40, 14) << 30 << 7 << 27;
        QTest::newRow("never below 4") << QSize(6, 6) << 30 << 4 << 15;
    }

    void wideFrameIsNarrowedWithinItsLimits()
    {
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QFETCH(int, frameAfter);
        QFETCH(int, radiusAfter);
        TDsFramedImage image;
        image.setCornerRadius(radius);
        image.resize(size);
        QCOMPARE(image.frameWidth(), 8);
        image.grab(); // a paint
        QCOMPARE(image.frameWidth(), frameAfter);
        QCOMPARE(image.cornerRadius(), radiusAfter);
        image.grab(); // and it settles
        QCOMPARE(image.frameWidth(), frameAfter);
    }
};

QTEST_MAIN(TestFramedImage)
#include "tst_framedimage.moc"
