#include "app/ViewForm.h"

#include "platform/TextFile.h"
#include "transfer/TransferLog.h"
#include "widgets/PlainText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
constexpr QSize kClientSize(794, 572);
constexpr int kFontPixels = 13;
} // namespace

TViewForm::TViewForm(QWidget *parent) : FixedDialog(parent), m_zapisnik(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("ViewForm"));
    setWindowTitle(QStringLiteral("LOG súbor"));
    m_zapisnik->setObjectName(QStringLiteral("Zapisnik"));
    m_zapisnik->setReadOnly(true);
    m_zapisnik->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_zapisnik->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_zapisnik->setUndoRedoEnabled(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kFontPixels);
    m_zapisnik->setFont(font);
    // Grey like a button face: the text is there to be read, not typed.
    QPalette palette = m_zapisnik->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_zapisnik->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_zapisnik);
    setFixedSize(kClientSize);
}

void TViewForm::setTitleText(const QString &title)
{
    setWindowTitle(PlainText::windowTitle(title));
}

Result<void> TViewForm::loadFile(const QString &path)
{
    auto file = TextFile::read(path, TransferLog::kMaxBytes);
    if (!file)
        return file.error();
    m_zapisnik->setPlainText(file->lines.join(u'\n'));
    setTitleText(path);
    return {};
}

void TViewForm::clearLines()
{
    m_zapisnik->clear();
}

void TViewForm::appendLine(const QString &text)
{
    m_zapisnik->appendPlainText(text);
}

QStringList TViewForm::lines() const
{
    QStringList result;
    for (QTextBlock block = m_zapisnik->document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    if (result.size() == 1 && result.first().isEmpty())
        return {};
    return result;
}
