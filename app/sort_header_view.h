#pragma once

#include <QHeaderView>

namespace quorvel {

// A header that shows a sort arrow to the right of one section's title.
class CSortHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit CSortHeaderView(QWidget* parent = nullptr);

    void SetArrow(int section, bool ascending);
    void RemoveArrow(int section);
    // -1 when no section shows an arrow.
    int ArrowSection() const { return m_nArrowSection; }
    bool ArrowAscending() const { return m_bArrowAscending; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    static constexpr int kArrowSize = 9;
    int m_nArrowSection = -1;
    bool m_bArrowAscending = true;
};

} // namespace quorvel
