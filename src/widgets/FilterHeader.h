/*
 * A horizontal header that grows by the height of its filter editors and keeps one editor under
 * each section. It repositions them whenever sections resize or move, the contents scroll, or the
 * header's geometry or size changes.
 */
#pragma once
// The title row of a grid, with the filter editors in its lower half when on.
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QVector>

class FilterHeader : public QHeaderView {
public:
    explicit FilterHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        connect(this, &QHeaderView::sectionResized, this, [this] { place(); });
        connect(this, &QHeaderView::sectionMoved, this, [this] { place(); });
        connect(this, &QHeaderView::geometriesChanged, this, [this] { place(); });
    }
    // The header takes the editors as children, and editor i belongs to logical section i.
    // updateGeometry is needed because sizeHint now includes the editor height.
    void setEditors(const QVector<QLineEdit *> &eds)
    {
        editors_ = eds;
        for (QLineEdit *e : eds)
            e->setParent(this), e->show();
        updateGeometry();
        place();
    }
    // The first editor's hint sets the strip height for all editors; no editors means no strip.
    int filterHeight() const { return editors_.isEmpty() ? 0 : editors_.first()->sizeHint().height(); }
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(s.height() + filterHeight());
        return s;
    }
    void place()
    {
        const int fh = filterHeight();
        for (int i = 0; i < editors_.size(); ++i) {
            QLineEdit *e = editors_[i];
            // The editor of a hidden section is hidden too, so no editor shows for a column that
            // is not shown.
            if (isSectionHidden(i)) {
                e->hide();
                continue;
            }
            e->setGeometry(sectionViewportPosition(i), height() - fh, sectionSize(i), fh);
            e->show();
        }
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        // Titles are painted in the section rect minus the filter strip, leaving the lower part to
        // the editors.
        QHeaderView::paintSection(p, rect.adjusted(0, 0, 0, -filterHeight()), logical);
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QHeaderView::scrollContentsBy(dx, dy);
        place();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QHeaderView::resizeEvent(e);
        place();
    }

private:
    QVector<QLineEdit *> editors_;
};
