// The boleto bank and bar-code type of the bank tabs' boleto sub-tabs:
// leaving the boleto-bank edit shows the bank's name and, for a new bank,
// takes the bank's standard bar-code type; leaving the type edit requires a
// bank and shows the type's description. The window shows the texts in the
// tab's labels and rebuilds the grid of bar-code fields afterwards.
//
// Decisions a reader might question:
// - The bank code and the type are bound, never formatted into the SQL text.
// - `NovoCodBanco` (the bank last looked up, shared by every tab) lives in
//   the window and is passed in and updated here.
// - Variant A ignores database errors of the name lookup (the label keeps
//   what it had) and of the description (empty); variant B lets them reach
//   the caller.
#pragma once

#include "payables/modality/limpeza_modalidade.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace kf::payables::modality {

enum class VarianteBancoBoleto {
    A,               // most tabs
    AComVerificacao,  // Bradesco CNAB 240: a bank not found is told
    B,               // Banrisul, Safra, Sofisa and SICOOB "Liquidação de Títulos"
};

// The bank's standard bar-code type (CODIGO_BARRA_PADRAO = 1); 0 without one.
qint64 BuscaTipoCodBarPadrao(const QVariant& banco);
// The description of a bar-code type of that bank; empty for another bank's type or none.
QString DescricaoTipoCodBar(const QVariant& idTipoCodBar, const QVariant& banco);

// Leaving the bar-code type edit.
struct SaidaTipoCodBar {
    std::optional<QString> recusa;  // "Informe o banco do fornecedor/pagamento para continuar!"
    QString descricao;              // the type label
    bool montaGrid = false;         // rebuild the grid of bar-code fields
};
// The caption of the refusal's box.
QString TituloAdvertencia();
SaidaTipoCodBar SaiTipoCodBar(const ColunasModalidade& linha, VarianteBancoBoleto variante);

// Leaving the boleto-bank edit (its text `textoEdit`).
struct SaidaBancoBoleto {
    std::optional<QString> nomeBanco;  // the bank label; nothing: an ignored error, the label keeps its text
    std::optional<QString> aviso;     // "Banco não encontrado. Verifique!" (the check variant)
    SaidaTipoCodBar tipo;             // the type exit that follows
};
SaidaBancoBoleto SaiBancoBoleto(ColunasModalidade& linha, qint64& novoCodBanco, const QString& textoEdit,
                                VarianteBancoBoleto variante);

} // namespace kf::payables::modality
