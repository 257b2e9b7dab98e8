#pragma once
#include <QImage>
#include <QWidget>

class SongBook;

// Shows one page of a book at a zoom; the page is drawn once into a picture
// and redrawn only when the page, the zoom or the book changes.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void setBook(const SongBook *book);
    void setPage(int page);
    void setZoom(double zoom); // 1.0 = the paper's real size on the screen
    void setHighlightRow(int row);
    void refresh();

    int page() const { return m_page; }
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

signals:
    // A double click on the page, in millimetres from the paper's top left corner.
    void pageDoubleClicked(const QPointF &mm);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    double dotsPerMm() const;

    const SongBook *m_book = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    int m_highlightRow = -1;
    QImage m_picture;
};
