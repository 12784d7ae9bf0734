// Every message box, file dialog and input box of the library goes through one
// service.
// The windowed service shows Qt dialogs; in the host's batch mode the texts go
// to standard error exactly as worded and the answers come from settings; tests
// install a recording fake.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kf {

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

// Buttons and results, numbered as the platform numbers them.
enum MsgButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct Message {
    QString caption; // empty: the platform's caption for the type
    QString text;
    MsgType type = MsgType::Information;
    unsigned buttons = mbOK;
};

struct FileDialogRequest {
    QString caption;
    QString directory;
    QString fileName;
    QString filter;
    bool save = false;
};

// An input box: a prompt and a line of text, proposed with a default.
struct InputRequest {
    QString caption;
    QString prompt;
    QString defaultText;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int show(const Message& message) = 0;
    // The chosen path; nullopt when cancelled.
    virtual std::optional<QString> chooseFile(const FileDialogRequest& request) = 0;
    // The text entered; nullopt when cancelled.
    virtual std::optional<QString> inputText(const InputRequest& request) = 0;
};

// The service in use. Batch mode (KF_BATCH=1 in the environment) picks the
// batch service at first use; otherwise the windowed one.
MessageService& messages();
// Installs a service (the caller keeps ownership; nullptr restores the default).
void setMessageService(MessageService* service);

// Shortcuts in the platform's style.
int MessageDlg(const QString& text, MsgType type, unsigned buttons);
int MessageBox(const QString& text, const QString& caption, MsgType type, unsigned buttons);
void ShowMessage(const QString& text);
// The text entered, or the default when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText);
// Proposes value; true and value replaced when confirmed, false and value kept when cancelled.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);

// Batch service: writes "<caption>: <text>" to standard error and answers
// from KF_BATCH_ANSWERS (a comma-separated list of yes/no/ok/cancel... taken in
// turn; when exhausted, the first button offered) and, for file dialogs, from
// KF_BATCH_FILES (a list separated by ';' taken in turn; when exhausted, the
// proposed name in the proposed folder). Input boxes write "<caption>: <prompt>"
// and take their texts from KF_BATCH_INPUTS (separated by ';', taken in turn,
// an empty text included; "<cancel>" cancels; when exhausted, the default text).
class BatchMessageService : public MessageService {
public:
    BatchMessageService();
    int show(const Message& message) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
    std::optional<QString> inputText(const InputRequest& request) override;

private:
    QStringList answers_;
    QStringList files_;
    QStringList inputs_;
};

// Recording fake for tests: records every message and answers from a queue
// (default: the first button offered; for an input box, its default text).
class RecordingMessageService : public MessageService {
public:
    std::vector<Message> shown;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<int> answers;                    // taken from the front
    std::vector<std::optional<QString>> files;   // taken from the front
    std::vector<InputRequest> inputRequests;
    std::vector<std::optional<QString>> inputs;  // taken from the front; nullopt cancels
    int show(const Message& message) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
    std::optional<QString> inputText(const InputRequest& request) override;
};

int firstButtonResult(unsigned buttons);
QString defaultCaption(MsgType type);

} // namespace kf
