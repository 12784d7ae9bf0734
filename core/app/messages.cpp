/*
 * Turns requests for a message, a file or a line of text into calls on one MessageService, and
 * implements its windowed, batch and recording forms. The free functions pack their arguments into
 * a request struct and hand it to messages(), which returns the installed service or else a
 * default built once. The batch and recording services use up their queues from the front, so
 * entries must stand in the order of the calls. For messages, both fall back on firstButtonResult
 * once the queue is empty.
 */
#include "core/app/messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtGlobal>

#include <cstdio>

namespace kf {

namespace {

class WindowMessageService : public MessageService {
public:
    int show(const Message& m) override
    {
        QMessageBox box;
        box.setWindowTitle(m.caption.isEmpty() ? defaultCaption(m.type) : m.caption);
        box.setText(m.text);
        switch (m.type) {
        case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgType::Information: box.setIcon(QMessageBox::Information); break;
        case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
        case MsgType::Custom: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct B {
            unsigned flag;
            QMessageBox::StandardButton button;
            int result;
        };
        // Read in both directions: flags to Qt buttons before exec(), the pressed button back to a
        // result after it. For mbYes | mbNo (3) the box offers Yes and No, and pressing No returns
        // mrNo (7). A new button needs a row here and one in firstButtonResult.
        const B table[] = {{mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
                           {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
                           {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
                           {mbIgnore, QMessageBox::Ignore, mrIgnore}};
        QMessageBox::StandardButtons buttons;
        for (const B& b : table)
            if (m.buttons & b.flag)
                buttons |= b.button;
        // A mask with none of the known flags still gets an Ok button, which matches the mrOk that
        // firstButtonResult gives for it.
        box.setStandardButtons(buttons ? buttons : QMessageBox::Ok);
        int pressed = box.exec();
        for (const B& b : table)
            if (pressed == b.button)
                return b.result;
        // A value found in no row counts as a cancel, even when Cancel was not offered.
        return mrCancel;
    }

    std::optional<QString> chooseFile(const FileDialogRequest& r) override
    {
        QString start = r.directory;
        // Folder "docs" and name "a.txt" start the dialog at "docs/a.txt"; without a folder the
        // name stands alone.
        if (!r.fileName.isEmpty())
            start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + r.fileName;
        QString path = r.save ? QFileDialog::getSaveFileName(nullptr, r.caption, start, r.filter)
                              : QFileDialog::getOpenFileName(nullptr, r.caption, start, r.filter);
        // Qt reports a cancelled dialog as an empty path.
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    std::optional<QString> inputText(const InputRequest& r) override
    {
        // Held through a QPointer: the nested event loop may free the dialog
        // (an unload, a parent closing) before exec() returns.
        QPointer<QInputDialog> dialog = new QInputDialog;
        dialog->setWindowTitle(r.caption);
        dialog->setLabelText(r.prompt);
        dialog->setTextValue(r.defaultText);
        dialog->setInputMode(QInputDialog::TextInput);
        const int result = dialog->exec();
        if (!dialog)
            return std::nullopt;
        // Stays nullopt unless the dialog was accepted, so an accepted empty text remains distinct
        // from a cancel.
        std::optional<QString> text;
        if (result == QDialog::Accepted)
            text = dialog->textValue();
        // The dialog has no parent to delete it, and its text must be read before this.
        delete dialog;
        return text;
    }
};

// Not owned; null selects the default service.
MessageService* installed = nullptr;

MessageService& defaultService()
{
    // Built on the first call that finds no installed service and kept until exit, so later
    // changes to KF_BATCH have no effect. Restoring the default brings back this same object, its
    // queues as far used as before.
    static std::unique_ptr<MessageService> service = [] {
        std::unique_ptr<MessageService> s;
        if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1"))
            s = std::make_unique<BatchMessageService>();
        else
            s = std::make_unique<WindowMessageService>();
        return s;
    }();
    return *service;
}

// Ignores case and outer spaces, so " Yes " gives mrYes (6). mrNone marks an unknown word, which
// the batch show() skips.
int resultOfWord(const QString& w)
{
    QString word = w.trimmed().toLower();
    if (word == QLatin1String("yes")) return mrYes;
    if (word == QLatin1String("no")) return mrNo;
    if (word == QLatin1String("ok")) return mrOk;
    if (word == QLatin1String("cancel")) return mrCancel;
    if (word == QLatin1String("abort")) return mrAbort;
    if (word == QLatin1String("retry")) return mrRetry;
    if (word == QLatin1String("ignore")) return mrIgnore;
    return mrNone;
}

} // namespace

QString defaultCaption(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QStringLiteral("Aviso");
    case MsgType::Error: return QStringLiteral("Erro");
    case MsgType::Information: return QStringLiteral("Informação");
    case MsgType::Confirmation: return QStringLiteral("Confirmação");
    case MsgType::Custom: return QString();
    }
    return QString();
}

// The fixed order of the table decides, not the way the caller wrote the mask: mbCancel | mbOK
// (12) gives mrOk (1).
int firstButtonResult(unsigned buttons)
{
    const std::pair<unsigned, int> order[] = {{mbYes, mrYes},     {mbNo, mrNo},       {mbOK, mrOk},
                                              {mbCancel, mrCancel}, {mbAbort, mrAbort}, {mbRetry, mrRetry},
                                              {mbIgnore, mrIgnore}};
    for (auto [flag, result] : order)
        if (buttons & flag)
            return result;
    return mrOk;
}

MessageService& messages() { return installed ? *installed : defaultService(); }

void setMessageService(MessageService* service) { installed = service; }

int MessageDlg(const QString& text, MsgType type, unsigned buttons)
{
    return messages().show(Message{QString(), text, type, buttons});
}

int MessageBox(const QString& text, const QString& caption, MsgType type, unsigned buttons)
{
    return messages().show(Message{caption, text, type, buttons});
}

// MsgType::Custom has no default caption, so in batch mode the text is written alone.
void ShowMessage(const QString& text) { messages().show(Message{QString(), text, MsgType::Custom, mbOK}); }

// A cancel and an accepted default look the same to the caller; InputQuery tells them apart.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText)
{
    return messages().inputText(InputRequest{caption, prompt, defaultText}).value_or(defaultText);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    std::optional<QString> text = messages().inputText(InputRequest{caption, prompt, value});
    if (!text)
        return false;
    value = *text;
    return true;
}

BatchMessageService::BatchMessageService()
{
    // The lists are read once, at construction. Empty entries are dropped here and for files, so
    // "yes,,no" holds two answers.
    answers_ = qEnvironmentVariable("KF_BATCH_ANSWERS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    files_ = qEnvironmentVariable("KF_BATCH_FILES").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Empty texts are answers too ("a;;b" answers "a", "" and "b"); an unset
    // or empty variable gives none.
    const QString inputs = qEnvironmentVariable("KF_BATCH_INPUTS");
    // Splitting an empty string would give one empty text, which would be taken as an answer in
    // place of the default.
    if (!inputs.isEmpty())
        inputs_ = inputs.split(QLatin1Char(';'));
}

namespace {
// "<caption>: <text>" (the text alone without a caption) on standard error.
void writeBatchLine(const QString& caption, const QString& text)
{
    QByteArray line = (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text).toUtf8();
    // The text is passed as an argument, not as the format, so a percent sign in it prints as it
    // is.
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}
} // namespace

int BatchMessageService::show(const Message& m)
{
    writeBatchLine(m.caption.isEmpty() ? defaultCaption(m.type) : m.caption, m.text);
    // Unknown words are used up and skipped: "maybe,no" returns mrNo and leaves the queue empty.
    while (!answers_.isEmpty()) {
        int r = resultOfWord(answers_.takeFirst());
        if (r != mrNone)
            return r;
    }
    return firstButtonResult(m.buttons);
}

std::optional<QString> BatchMessageService::chooseFile(const FileDialogRequest& r)
{
    if (!files_.isEmpty()) {
        QString f = files_.takeFirst();
        if (f == QLatin1String("<cancel>"))
            return std::nullopt;
        return f;
    }
    // With a folder, exactly one slash joins the parts: "/tmp" and "/tmp/" both give "/tmp/a" for
    // the name "a".
    if (r.directory.isEmpty())
        return r.fileName;
    return r.directory + (r.directory.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + r.fileName;
}

std::optional<QString> BatchMessageService::inputText(const InputRequest& r)
{
    writeBatchLine(r.caption, r.prompt);
    // An exhausted queue counts as confirming the default, so InputQuery returns true here.
    if (inputs_.isEmpty())
        return r.defaultText;
    QString text = inputs_.takeFirst();
    if (text == QLatin1String("<cancel>"))
        return std::nullopt;
    return text;
}

int RecordingMessageService::show(const Message& m)
{
    shown.push_back(m);
    if (!answers.empty()) {
        int r = answers.front();
        answers.erase(answers.begin());
        return r;
    }
    return firstButtonResult(m.buttons);
}

std::optional<QString> RecordingMessageService::chooseFile(const FileDialogRequest& r)
{
    fileRequests.push_back(r);
    // Unlike the batch service, an empty queue means cancelled, not the proposed name.
    if (files.empty())
        return std::nullopt;
    // Copied out before erase() destroys the front entry. A queued nullopt is reset below and
    // comes out as a cancel; a queued empty string stays a chosen path.
    std::optional<QString> chosen = files.front().value_or(QString());
    if (!files.front().has_value())
        chosen.reset();
    files.erase(files.begin());
    return chosen;
}

std::optional<QString> RecordingMessageService::inputText(const InputRequest& r)
{
    inputRequests.push_back(r);
    if (inputs.empty())
        return r.defaultText;
    std::optional<QString> text = inputs.front();
    inputs.erase(inputs.begin());
    return text;
}

} // namespace kf
