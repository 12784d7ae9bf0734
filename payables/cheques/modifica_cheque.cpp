// The payee dialog of the cheque-printing window (see modifica_cheque.h).
#include "payables/cheques/modifica_cheque.h"

#include "core/app/messages.h"
#include "core/routines/show_form.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>

namespace kf::payables::cheques {

namespace {

// Same context as the cheque-printing window, so both take their texts from one set of
// translations.
QString tr(const char* texto) { return QCoreApplication::translate("ImpressaoCheque", texto); }

// NOMINAL of the work rows and movements.
constexpr int kTamanhoNominal = 40;

} // namespace

TF_Impressao_Cheque_Modifica_Ferolis::TF_Impressao_Cheque_Modifica_Ferolis(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Impressao_Cheque_Modifica_Ferolis"));
    setWindowTitle(tr("Modificar Cheque"));
    auto* layout = new QFormLayout(ClientArea());
    const auto campo = [this](const char* nome, bool somenteLeitura) {
        auto* e = new QLineEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(somenteLeitura);
        return e;
    };
    DBEdit1 = campo("DBEdit1", true);
    DBEdit2 = campo("DBEdit2", false);
    // The limit also cuts text set by code, so a longer payee appears already shortened to 40
    // characters.
    DBEdit2->setMaxLength(kTamanhoNominal);
    DBEdit3 = campo("DBEdit3", true);
    layout->addRow(tr("Nº"), DBEdit1);
    layout->addRow(tr("Nominal"), DBEdit2);
    layout->addRow(tr("Valor"), DBEdit3);
    // Tab leads from the payee to the number, although the number stands above it.
    setTabOrder(DBEdit2, DBEdit1);
}

bool TF_Impressao_Cheque_Modifica_Ferolis::AlteraRegistro(const QString& documento, QString& nominal, const QString& valor)
{
    DBEdit1->setText(documento);
    DBEdit2->setText(nominal);
    DBEdit3->setText(valor);
    // The window keeps one dialog and reuses it, so an OK from the previous call must be cleared
    // before showing it again.
    SetModalResult(0);
    DBEdit2->setFocus();
    showModal(this);
    // Anything but OK leaves the caller's `nominal` untouched.
    if (ModalResult() != mrOk)
        return false;
    nominal = DBEdit2->text();
    return true;
}

void TF_Impressao_Cheque_Modifica_Ferolis::B_OKClick(QObject* Sender)
{
    // AlteraRegistro tells acceptance by this result, so it is set before the base class handles
    // the click.
    SetModalResult(mrOk);
    TFilter::B_OKClick(Sender);
}

} // namespace kf::payables::cheques
