// "G&erar Parcelas" of the payable-title detail: the title saved when it is
// being edited, an entry-invoice title's cost lines generated from its
// invoice (the instalments copy them), the instalments window prefilled and
// shown, then the list reopened on the last instalment made (or the title)
// and put in edit.
#include "payables/titulo_pagar_detalhe.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/routines/database_routines.h"
#include "core/routines/show_form.h"
#include "payables/detalhe_abas_pagar.h"
#include "payables/parcelas_pagar.h"
#include "payables/rateio_aba.h"
#include "payables/titulo_pagar_lista.h"

#include <QTabWidget>

namespace kf::payables {

void TF_Titulo_Pagar_Detalhe::b_parcelaClick()
{
    db::Query& titulo = *lista_.Q_TituloPagar;
    if (titulo.FieldByName(QStringLiteral("VALOR")).IsNull()) {
        MessageDlg(QStringLiteral("Valor deve ser digitado !"), MsgType::Error, mbOK);
        if (auto* moeda = findChild<QWidget*>(QStringLiteral("DBEdit4")); moeda && moeda->isEnabled())
            moeda->setFocus();
        SilentAbort();
    }
    const bool editando = titulo.State() == db::DataSetState::Edit || titulo.State() == db::DataSetState::Insert;
    if (AtivaOuDesativa && titulo.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull() && editando)
        Grava();
    if (AbaDistribuicao* custo = AbaDistribuicaoDe(*this))
        custo->GeraCustoTituloPagar();
    const qint64 chaveTitulo = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt();

    if (!F_GerarParcelas)
        F_GerarParcelas = new TF_GerarParcelasContasPagar(this);
    F_GerarParcelas->detalhe.titulo = &titulo;
    F_GerarParcelas->detalhe.abertoParaEdicao = [this] { return AtivaOuDesativa; };
    F_GerarParcelas->detalhe.grava = [this] { Grava(); };
    F_GerarParcelas->Prepara();
    showModal(F_GerarParcelas);

    // The last instalment made, or the title itself.
    const qint64 chave = F_GerarParcelas->v_new_sequencial > 0 ? qint64(F_GerarParcelas->v_new_sequencial) : chaveTitulo;
    titulo.Close();
    titulo.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(0);
    titulo.ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
    titulo.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        titulo.ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("S"));
    titulo.Open();
    if (!titulo.IsEmpty())
        titulo.Edit();
    RecarregaAbasDoDetalhe(*this);
    PageControl1->setCurrentWidget(Aba(QStringLiteral("TabSheet1")));
    if (auto* vencimento = findChild<QWidget*>(QStringLiteral("DBDateEdit2")); vencimento && vencimento->isEnabled())
        vencimento->setFocus();
    gerou_parcela = 1;
}

} // namespace kf::payables
