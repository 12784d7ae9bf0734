// Leaving the paying-bank edit of the payment-modality window: the supplier's
// default bank, the bank names, the paying bank's remittance layout and the
// refusal of a bank without an electronic-payment routine; and the four
// lookup lists of the paying bank (modalities, DOC and TED purposes, service
// types) that feed the Banrisul, Safra, Sofisa and SICOOB combos.
//
// Decisions a reader might question:
// - The title and modality keys are bound as numbers, and the bank codes too;
//   nothing of the row reaches the SQL text.
// - While inserting, a supplier bank the user already typed is kept; while
//   editing, the stored row's bank (or the supplier's) replaces it.
#pragma once

#include "payables/modality/limpeza_modalidade.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace kf::payables::modality {

// The supplier's default bank for a modality row: the stored row's own
// CODIGO_BANCO_FORNECEDOR, else the title supplier's CODIGO_BANCO, else the
// bank of an active account of the supplier's entity; null when none.
QVariant BancoFornecedorPadrao(const QVariant& sequencialTitulo, const QVariant& idModalidade);
// The same, and whether the title is stored at all (a rule that changes
// nothing for a title not yet saved needs to tell the two apart).
struct BancoFornecedorDoTitulo {
    bool tituloGravado = false;
    QVariant banco;
};
BancoFornecedorDoTitulo ConsultaBancoFornecedor(const QVariant& sequencialTitulo, const QVariant& idModalidade);

struct EstadoBancoPagador {
    bool inserindo = false;
    bool editando = false;
    bool bancoFornecedorSomenteLeitura = false;
};

// The paying bank's layout (empty for none chosen) or the refusal's message.
struct SaidaBancoPagador {
    QString leiautePagfor;
    std::optional<QString> recusa;  // "Banco não Localizado! Por favor, verifique!"
};

// DBEdit2Exit on the row's columns (CODIGO_BANCO_MODALIDADE, BANCO_MODALIDADE,
// CODIGO_BANCO_FORNECEDOR, BANCO_CREDITO, SEQUENCIAL_TITULO_PAGAR,
// ID_TITULO_PAGAR_MODALIDADE). On a refusal the window hides every bank tab
// and keeps the focus in the edit; in every case it then shows the bank tab.
SaidaBancoPagador SaiBancoPagador(ColunasModalidade& linha, const EstadoBancoPagador& estado);

// The paying bank's lookup lists, in the order AbreConsultasBanco opens them.
struct ConsultaBanco {
    const char* query;
    const char* view;
    const char* colunas;
    const char* ordem;  // nullptr: none
};
const std::array<ConsultaBanco, 4>& ConsultasBanco();
// The statement of a lookup, parameter CODIGO_BANCO.
QString SqlConsultaBanco(const ConsultaBanco& consulta);
// The banks whose tabs use the lookups (AbreConsultasBanco runs for them only).
bool UsaConsultasBanco(int banco);

} // namespace kf::payables::modality
