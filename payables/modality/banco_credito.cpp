/*
 * Fills the row's BANCO_CREDITO when the supplier-bank edit is left, by one switch over the tab
 * variants. The bank comes from the row's column; the edit's text only decides, in variant C,
 * whether anything happens. What the window must show travels back in the result, whose unset
 * fields mean no change.
 */
#include "payables/modality/banco_credito.h"

#include "core/db/errors.h"
#include "payables/modality/banco_nome.h"

#include <QCoreApplication>

namespace kf::payables::modality {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

const QString kBanco = QStringLiteral("CODIGO_BANCO_FORNECEDOR");
const QString kCredito = QStringLiteral("BANCO_CREDITO");

// The bank's name; empty for a bank that does not exist or a code that is no number.
QString nomeBanco(const std::optional<qint64>& banco)
{
    return banco ? NomeBanco(*banco).toString() : QString();
}

} // namespace

SaidaBancoCredito SaiBancoCredito(ColunasModalidade& l, VarianteBancoCredito variante, const QString& textoEdit)
{
    SaidaBancoCredito s;
    const auto banco = CodigoNumerico(l.Valor(kBanco));
    // Tells a blank column from text that is no number: both leave banco empty, but only the
    // second counts as a code.
    const bool temCodigo = !l.Valor(kBanco).toString().trimmed().isEmpty();
    switch (variante) {
    case VarianteBancoCredito::C: {
        if (textoEdit.trimmed().isEmpty())
            return s;
        const QString nome = nomeBanco(banco);
        if (nome.isEmpty()) {
            s.recusa = tr("Banco do Fornecedor não Localizado! Por favor, verifique!");
            // The old name is cleared along with the refusal, so it cannot stay beside a bank that
            // was not found.
            l.Escreve(kCredito, QVariant());
            return s;
        }
        l.Escreve(kCredito, nome);
        return s;
    }
    case VarianteBancoCredito::DBrasil:
        if (!temCodigo)
            return s;
        l.Escreve(kCredito, nomeBanco(banco));
        if (banco == 1)
            l.Escreve(QStringLiteral("CODIGO_COMPENSACAO"), QString());
        return s;
    case VarianteBancoCredito::D:
    case VarianteBancoCredito::DComVerificacao:
        // A blank code stores null, an unknown bank an empty text.
        l.Escreve(kCredito, temCodigo ? QVariant(nomeBanco(banco)) : QVariant());
        // Reads the column back, so a blank code is told as well as an unknown bank.
        if (variante == VarianteBancoCredito::DComVerificacao && l.Valor(kCredito).toString().isEmpty())
            s.aviso = tr("Banco não encontrado. Verifique!");
        return s;
    case VarianteBancoCredito::EHsbc:
        if (!banco || *banco == 0)
            return s;
        [[fallthrough]];
    case VarianteBancoCredito::E:
    case VarianteBancoCredito::EDda:
        try {
            l.Escreve(kCredito, nomeBanco(banco));
        } catch (const db::DatabaseError&) {
            // The name stays as it was.
        }
        if (variante == VarianteBancoCredito::EDda)
            s.painelDda = temCodigo && banco != 237;
        return s;
    }
    return s;
}

} // namespace kf::payables::modality
