/*
 * Holds the PIX key rules as functions without state, driven by the key type's index in its radio
 * group. Codes from the row are first turned into an index, which then selects the length limit,
 * the key filter and the exit check. Only a key that passes the exit check is meant to be
 * normalized.
 */
#include "payables/modality/chave_pix.h"

#include <QCoreApplication>

namespace kf::payables::modality {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

bool soDigitos(int indice) { return indice == kChaveTelefone || indice == kChaveCpfCnpj; }

const std::array<GrupoPix, 4> kGrupos{{
    {341, "cxTipoChave", "memoChave", 4, true, false},
    {237, "cxDBRG_tipo_chave_pix", "DBM_chave_pix", 4, false, false},
    {637, "ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", 4, false, false},
    {41, "ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix", 5, false, true},
}};

} // namespace

int IndiceDoTipoChave(const QString& codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    // "03" gives 2; "0", "6" or text gives -1, so a bad code reads as no type chosen.
    return ok && n >= 1 && n <= 5 ? n - 1 : kSemTipoChave;
}

QString CodigoDoTipoChave(int indice)
{
    // Pads to two digits, so index 2 gives "03".
    return indice < 0 ? QString() : QStringLiteral("%1").arg(indice + 1, 2, 10, QLatin1Char('0'));
}

int TamanhoMaximoChavePix(int indice)
{
    switch (indice) {
    case kChaveTelefone: return 14;  // "+55" and 11 digits
    case kChaveEmail: return 77;
    case kChaveCpfCnpj: return 14;
    // Also the limit while no type is chosen.
    default: return 40;
    }
}

TeclaChavePix FiltraTeclaChavePix(int indice, const QString& texto, QChar tecla)
{
    TeclaChavePix r{true, texto};
    // Backspace has to pass explicitly, as it is no digit and would be refused with the letters.
    if (soDigitos(indice) && tecla != kBackspace && !(tecla >= u'0' && tecla <= u'9'))
        r.aceita = false;
    // A memo holding "1" becomes "+551" before the next key goes in. At any other length the text
    // is left alone, so the prefix is not added twice.
    if (indice == kChaveTelefone && texto.size() == 1 && texto[0].isDigit())
        r.texto = QStringLiteral("+55") + texto;
    return r;
}

std::optional<QString> RecusaChavePix(int indice, const QString& chave)
{
    const QString c = chave.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    if (indice == kChaveEmail && !c.contains(u'@'))
        return tr("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
    // Only the length is tested, after trimming: 11 or 14 characters pass, 12 are refused.
    if (indice == kChaveCpfCnpj && c.size() != 14 && c.size() != 11)
        return tr("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
    return std::nullopt;
}

QString ChavePixNormalizada(const QString& chave) { return chave.toUpper(); }

const std::array<GrupoPix, 4>& GruposPix() { return kGrupos; }

const GrupoPix* GrupoPixDoBanco(int banco)
{
    for (const auto& g : kGrupos)
        if (g.banco == banco)
            return &g;
    return nullptr;
}

bool DadosBancariosBanrisulEditaveis(bool grupoHabilitado, int indice)
{
    return !grupoHabilitado || indice < 0 || indice == kChaveDadosBancarios;
}

} // namespace kf::payables::modality
