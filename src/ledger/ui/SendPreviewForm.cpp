#include "ledger/ui/SendPreviewForm.h"

#include "texts/TextEntry.h"
#include "widgets/PlainText.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr QSize kInitialSize {760, 520};

QTableWidgetItem *cellOf(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

SendPreviewForm::SendPreviewForm(TextTable texts, QWidget *parent)
    : QDialog(parent), m_texts(std::move(texts)), m_clocks(new QTreeWidget), m_counts(new QTableWidget(0, 2)),
      m_nothing(new QLabel), m_close(new QPushButton)
{
    setObjectName(QStringLiteral("SendPreviewForm"));
    setWindowTitle(PlainText::windowTitle(m_texts.entry(SendPreviewCaption)));
    m_clocks->setObjectName(QStringLiteral("Hodiny"));
    m_clocks->setColumnCount(3);
    m_clocks->setHeaderLabels({m_texts.entry(HistoryAddressColumn), m_texts.entry(PreviewProfileColumn),
                               m_texts.entry(PreviewHeldColumn)});
    m_clocks->setSelectionMode(QAbstractItemView::SingleSelection);
    m_clocks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_clocks->setUniformRowHeights(true);
    m_counts->setObjectName(QStringLiteral("Pocty"));
    m_counts->setHorizontalHeaderLabels(
        {m_texts.entry(HistoryProfileColumn), m_texts.entry(PreviewCountColumn)});
    m_counts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_counts->verticalHeader()->hide();
    m_counts->horizontalHeader()->setStretchLastSection(true);
    m_nothing->setObjectName(QStringLiteral("NothingToSend"));
    m_nothing->setTextFormat(Qt::PlainText);
    m_nothing->setText(m_texts.entry(PreviewNothingToSend));
    m_nothing->hide();
    m_close->setObjectName(QStringLiteral("Zavriet"));
    m_close->setText(m_texts.entry(HistoryClose));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_nothing);
    layout->addWidget(m_clocks, 3);
    layout->addWidget(m_counts, 1);
    layout->addLayout(buttons);
    resize(kInitialSize);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void SendPreviewForm::setPreview(const SendPreview &preview)
{
    m_clocks->clear();
    QStringList profileOrder;
    QHash<QString, int> counts;
    for (const SendPreview::Clock &clock : preview.clocks) {
        auto *item = new QTreeWidgetItem(
            m_clocks, {clock.address, clock.profileName, SendPreview::heldText(clock, m_texts)});
        // The changes under the address, each across the columns.
        for (const QString &change : clock.changes) {
            auto *line = new QTreeWidgetItem(item, {SendPreview::changeText(change, m_texts)});
            line->setFirstColumnSpanned(true);
        }
        if (!clock.problem.isEmpty())
            continue;
        if (!counts.contains(clock.profileName))
            profileOrder << clock.profileName;
        ++counts[clock.profileName];
    }
    m_clocks->expandAll();
    for (int column = 1; column < m_clocks->columnCount(); ++column)
        m_clocks->resizeColumnToContents(column);
    // The address column as wide as the addresses, not their change lines.
    int widest = m_clocks->header()->sectionSizeHint(0);
    for (int row = 0; row < m_clocks->topLevelItemCount(); ++row)
        widest =
            std::max(widest, m_clocks->fontMetrics().horizontalAdvance(m_clocks->topLevelItem(row)->text(0)));
    m_clocks->setColumnWidth(0, widest + m_clocks->indentation() * 2);
    m_counts->setRowCount(int(profileOrder.size()));
    for (int row = 0; row < profileOrder.size(); ++row) {
        m_counts->setItem(row, 0, cellOf(profileOrder.at(row)));
        m_counts->setItem(row, 1, cellOf(QString::number(counts.value(profileOrder.at(row)))));
    }
    m_counts->resizeColumnsToContents();
    m_nothing->setVisible(profileOrder.isEmpty());
}
