// Steps of the modality window built on the rules of payables/modality/:
// the Banrisul, Safra, Sofisa and SICOOB tabs clearing a new row after their
// layout step (limpeza_modalidade.h), with its effects applied to the tab's
// controls, and "&Atualizar Fornecedor" (atualiza_fornecedor.h).
//
// Decisions a reader might question:
// - The row is reached through ColunasDaJanela (modalidade_janela_colunas.h),
//   which keeps apart a column the row does not carry (the table keeps no
//   typed-line blocks nor BANCO_CREDITO), as every other step of the window.
// - Banrisul's key-type click is re-run from what the step left in the row:
//   the group shows the row's type first, so the click does not undo the
//   supplier's key the step has just taken.
// - The supplier update reads what the edits hold (each edit's value is put
//   into the row first; on the PIX road the key memo's exit runs after the
//   question) and writes the supplier at once, on its own statements; the
//   modality row itself is not posted.
#include "payables/modalidade_janela.h"

#include "core/app/errors.h"
#include "core/db/dataset.h"
#include "core/forms/data_controls.h"
#include "payables/modalidade_janela_colunas.h"
#include "payables/modality/atualiza_fornecedor.h"
#include "payables/modality/chave_pix.h"
#include "payables/modality/limpeza_modalidade.h"

#include <QLabel>
#include <QLineEdit>

namespace kf::payables {


void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposModalidade()
{
    const int banco = bancoDaLinha();
    const modality::ControlesLimpeza* controles = modality::ControlesLimpezaDoBanco(banco);
    if (!controles || !linhaNova())
        return;
    modality::ContextoLimpeza contexto;
    contexto.inserindo = true;
    contexto.indiceTipoChaveBanrisul = IndiceTipoChavePix(41);
    const QVariant fornecedor = doTitulo("CODIGO_FORNECEDOR");
    contexto.fornecedor = [fornecedor](const QString& coluna) { return modality::ColunaFornecedor(fornecedor, coluna); };
    ColunasDaJanela linha(*MainTable);
    const modality::EfeitosLimpeza efeitos = modality::LimpaCamposModalidade(banco, linha, V_ModalidadePagamento, contexto);

    const auto filho = [this](const char* nome) -> QWidget* {
        return nome ? findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr;
    };
    if (efeitos.grupoCompensacaoHabilitado)
        if (QWidget* g = filho(controles->grupoCompensacao))
            g->setEnabled(*efeitos.grupoCompensacaoHabilitado);
    if (efeitos.limpaEditCodigoBarra)
        if (auto* e = qobject_cast<QLineEdit*>(filho(controles->editCodigoBarra)))
            e->clear();
    if (efeitos.limpaRotulos)
        for (const char* nome : {controles->rotuloBancoFornecedor, controles->rotuloTipoCodigoBarra})
            if (auto* r = qobject_cast<QLabel*>(filho(nome)))
                r->clear();
    if (efeitos.fechaGrid)
        grade_.Fecha();
    if (efeitos.clicaTipoChavePix) {
        mostraChavePix();
        TipoChavePixClick(41);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick()
{
    if (!MainTable || !MainTable->Active())
        return;
    for (auto* c : findChildren<forms::TDBEdit*>())
        c->UpdateRecord();
    ColunasDaJanela linha(*MainTable);
    // The PIX road checks the key in the row's bank memo through its exit
    // (which writes the normalised key into the row); a refusal has shown
    // its message.
    const int banco = bancoDaLinha();
    std::function<bool()> checaChave;
    if (memoChavePix(banco))
        checaChave = [this, banco] {
            try {
                ChavePixExit(banco);
                return true;
            } catch (const Abort&) {
                return false;
            }
        };
    // A failure has shown its message; the command stops there.
    if (modality::AtualizaFornecedor(linha, doTitulo("CODIGO_FORNECEDOR"), checaChave) ==
        modality::AtualizacaoFornecedor::Falhou)
        SilentAbort();
}

} // namespace kf::payables
