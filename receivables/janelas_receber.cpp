#include "receivables/janelas_receber.h"

#include "core/forms/data_controls.h"
#include "receivables/boleto_aba.h"
#include "receivables/cheque_pre_recebimento.h"
#include "receivables/conversao_recebimento.h"
#include "receivables/nota_promissoria_relatorio.h"
#include "receivables/recebimento_titulo.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QAction>
#include <QToolButton>

namespace kf::receivables {

void MostraTituloSomenteLeitura(TF_Titulo_Receber_Novo& lista)
{
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista.Detalhe;
    detalhe.DesligaControles();
    detalhe.B_Sair->setEnabled(true);
    detalhe.Novo1->setVisible(false);
    detalhe.Grava1->setVisible(false);
    detalhe.b_parcela->setVisible(false);
    detalhe.AdrockDBRadioGroup1->SetReadOnly(true);
    lista.B_AlteraClick(lista.B_Altera);
}

void InstalaJanelasReceber()
{
    InstalaDetalheTitulo(MostraTituloSomenteLeitura);
    // What the boleto windows use of the receivable windows.
    InstalaBoletoReceber();
    // The kinds "C" and "V" of "Baixar": the cheque and conversion windows.
    InstalaRecebimentoCheque(AbreRecebimentoCheque);
    InstalaRecebimentoConversao(AbreRecebimentoConversao);
    // "Imprime" of a conversion previews its promissory notes.
    InstalaImpressaoPromissoria([](TF_Recebimento_Titulo&, qint64 conversao) { ImprimeNotasConversao(conversao); });
}

} // namespace kf::receivables
