// The edit of the instruction windows: a line edit that takes the platform's
// edit mask ("99/99/0000") and opens its lookup on F3, as the code, species,
// company and account edits of those windows do.
//
// Decisions a reader might question:
// - The mask is kept as the platform writes it (9 an optional digit, 0 a
//   required one) and handed to the line edit in Qt's letters, where the two
//   are the other way round.
// - An empty mask means no mask at all, so a complement that is not a date
//   reads back exactly as it was written.
#pragma once

#include "core/forms/data_controls.h"

#include <QString>

#include <functional>

class QLabel;
class QToolButton;

namespace kf::receivables {

class EditInstrucao : public forms::TEdit {
    Q_OBJECT
public:
    explicit EditInstrucao(QWidget* parent = nullptr) : forms::TEdit(parent) {}

    const QString& EditMask() const { return mascara_; }
    void SetEditMask(const QString& mascara);
    // The text as the user sees it ("" for a mask with nothing typed).
    QString Text() const override;
    // Runs on F3 (and on the edit's lookup button).
    std::function<void()> OnPesquisa;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString mascara_;
};

// A flat button that runs the edit's lookup.
QToolButton* BotaoDePesquisa(EditInstrucao* edit, const QString& nome);

} // namespace kf::receivables
