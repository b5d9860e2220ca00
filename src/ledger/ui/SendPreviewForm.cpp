/*
 * Lists what a chosen send would give each clock, and counts the clocks per profile. preview()
 * stores the function that makes an order and calls readChosen, which also runs whenever the
 * choice changes. That makes the order on the window's thread, reads the preview apart from it,
 * and ends in setPreview or, on an error, in showMessage. m_asked ties a result to the latest
 * request.
 */
#include "ledger/ui/SendPreviewForm.h"

#include "texts/TextEntry.h"
#include "widgets/PlainText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr QSize kInitialSize {760, 520};

// The sends, each with the caption of its own action.
constexpr std::array<std::pair<SendPreviewForm::Choice, int>, 3> kSends {{
    {SendPreviewForm::Choice::Marked, SendCaption},
    {SendPreviewForm::Choice::NotUpToDate, SendNeededAction},
    {SendPreviewForm::Choice::Planned, SendPlanCaption},
}};

QTableWidgetItem *cellOf(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

SendPreviewForm::SendPreviewForm(TextTable texts, QWidget *parent)
    : QDialog(parent), m_texts(std::move(texts)), m_choice(new QComboBox), m_clocks(new QTreeWidget),
      m_counts(new QTableWidget(0, 2)), m_nothing(new QLabel), m_close(new QPushButton)
{
    setObjectName(QStringLiteral("SendPreviewForm"));
    setWindowTitle(PlainText::windowTitle(PlainText::commandName(m_texts.entry(SendPreviewCaption))));
    m_choice->setObjectName(QStringLiteral("Odoslanie"));
    // The choice is stored as the item's data, so readChosen does not depend on the position in
    // the list. The first entry still matters: it is the one preview() opens with.
    for (const auto &[choice, caption] : kSends)
        m_choice->addItem(PlainText::commandName(m_texts.entry(caption)), int(choice));
    m_choice->setEnabled(false); // until there is an order to preview
    auto *choiceLabel = new QLabel(m_texts.entry(PreviewSendLabel));
    choiceLabel->setObjectName(QStringLiteral("OdoslanieLabel"));
    choiceLabel->setBuddy(m_choice);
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
    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(choiceLabel);
    choiceRow->addWidget(m_choice);
    choiceRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choiceRow);
    layout->addWidget(m_nothing);
    layout->addWidget(m_clocks, 3);
    layout->addWidget(m_counts, 1);
    layout->addLayout(buttons);
    resize(kInitialSize);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the entries are in, because adding the first one moves the index from -1 to
    // 0 and sends this signal.
    connect(m_choice, &QComboBox::currentIndexChanged, this, &SendPreviewForm::readChosen);
}

void SendPreviewForm::preview(OrderOf orderOf)
{
    m_orderOf = std::move(orderOf);
    m_choice->setEnabled(true);
    {
        // Blocked so that a change of index does not start a second read. readChosen is called by
        // hand below, since no signal would come if the index were 0 already.
        const QSignalBlocker quiet(m_choice);
        m_choice->setCurrentIndex(0);
    }
    readChosen();
}

// Each request gets a number. If the marked rows are request 1 and the week plan request 2, result
// 1 finds m_asked at 2 and is dropped, and m_reading stays true for request 2. The number goes up
// before the order is made, so older results are dropped even when there is no order.
void SendPreviewForm::readChosen()
{
    if (!m_orderOf)
        return;
    // A read asked for before this one brings what is no longer chosen.
    const quint64 asked = ++m_asked;
    m_reading = true;
    showMessage(m_texts.entry(PreviewReading));
    const auto order = m_orderOf(Choice(m_choice->currentData().toInt()));
    // Without an order no read starts and no callback comes, so the flag is taken back here.
    if (!order) {
        m_reading = false;
        showMessage(order.error().message);
        return;
    }
    SendPreview::readApart(m_reads, *order, [this, asked](const Result<SendPreview> &preview) {
        if (asked != m_asked)
            return;
        m_reading = false;
        if (preview)
            setPreview(*preview);
        else
            showMessage(m_texts.entry(HistoryUnreadable) + u'\n' + preview.error().message);
    });
}

// Clears both tables, so that a reading or error text does not stand beside the preview of an
// earlier choice.
void SendPreviewForm::showMessage(const QString &text)
{
    m_clocks->clear();
    m_counts->setRowCount(0);
    m_nothing->setText(text);
    m_nothing->show();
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
            // Created under its item first: spanning the first column works for an item that is
            // already in a tree.
            auto *line = new QTreeWidgetItem(item, {SendPreview::changeText(change, m_texts)});
            line->setFirstColumnSpanned(true);
        }
        // A clock with a problem keeps its row in the tree but is not counted.
        if (!clock.problem.isEmpty())
            continue;
        // QHash keeps no order, so profileOrder holds the names as first met: clocks with profiles
        // B, A, B give the rows B 2 and A 1.
        if (!counts.contains(clock.profileName))
            profileOrder << clock.profileName;
        ++counts[clock.profileName];
    }
    m_clocks->expandAll();
    for (int column = 1; column < m_clocks->columnCount(); ++column)
        m_clocks->resizeColumnToContents(column);
    // The address column as wide as the addresses, not their change lines.
    int widest = m_clocks->header()->sectionSizeHint(0);
    // Goes through the top-level rows, which hold the addresses; the change lines are their
    // children and are not measured.
    for (int row = 0; row < m_clocks->topLevelItemCount(); ++row)
        widest =
            std::max(widest, m_clocks->fontMetrics().horizontalAdvance(m_clocks->topLevelItem(row)->text(0)));
    // Twice the indentation is added for the space before the text: a widest text of 110 with an
    // indentation of 20 gives 150.
    m_clocks->setColumnWidth(0, widest + m_clocks->indentation() * 2);
    m_counts->setRowCount(int(profileOrder.size()));
    for (int row = 0; row < profileOrder.size(); ++row) {
        m_counts->setItem(row, 0, cellOf(profileOrder.at(row)));
        m_counts->setItem(row, 1, cellOf(QString::number(counts.value(profileOrder.at(row)))));
    }
    m_counts->resizeColumnsToContents();
    // showMessage may have left another text here, so it is set again. The label shows when no
    // clock was counted, even if the tree lists clocks with problems.
    m_nothing->setText(m_texts.entry(PreviewNothingToSend));
    m_nothing->setVisible(profileOrder.isEmpty());
}
