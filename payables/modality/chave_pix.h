// PIX keys on the bank tabs of the payment-modality window: the maximum key
// length per key type, the input filter with the Brazilian country prefix, the
// format check made when the key memo is left, and the Banrisul switch between
// a PIX key and the supplier's bank data. Pure functions and one table of the
// four tabs, so the window only reads the group's index and the memo's text.
//
// Decisions a reader might question:
// - A key type is an item index of the group (the code minus 1); -1 is "none
//   chosen". The row stores the code ("01".."05") in TIPO_CHAVE.
// - Every key is upper-cased on exit, e-mail addresses and random keys too:
//   the banks compare keys that way and the remittance writes them so.
// - A key refused on exit is left as typed (not upper-cased) for the user to mend.
#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace kf::payables::modality {

enum IndiceTipoChave : int {
    kSemTipoChave = -1,
    kChaveTelefone = 0,
    kChaveEmail = 1,
    kChaveCpfCnpj = 2,
    kChaveAleatoria = 3,
    kChaveDadosBancarios = 4,  // Banrisul only
};

// The group index of a TIPO_CHAVE code ("01" -> 0); -1 for an empty or unknown code.
int IndiceDoTipoChave(const QString& codigo);
// The TIPO_CHAVE code of a group index (0 -> "01"); empty for -1.
QString CodigoDoTipoChave(int indice);

// The key memo's maximum length for a key type (set on every type change).
int TamanhoMaximoChavePix(int indice);

// A key pressed in a key memo holding `texto`: whether it goes in, and the
// text the memo holds before it goes in (the "+55" prefix put in front of a
// telephone key's first digit when its second character is typed; the caret
// then stands at the end).
struct TeclaChavePix {
    bool aceita = true;
    QString texto;
};
inline constexpr QChar kBackspace{8};
TeclaChavePix FiltraTeclaChavePix(int indice, const QString& texto, QChar tecla);

// Leaving a key memo: the refusal's message (two lines joined by CR LF), or
// nothing when the key passes. An empty key passes every check.
std::optional<QString> RecusaChavePix(int indice, const QString& chave);
// The key as the memo keeps it after a passing exit: upper case.
QString ChavePixNormalizada(const QString& chave);

// The PIX group of a bank tab.
struct GrupoPix {
    int banco;
    const char* grupoTipo;       // the key-type radio group
    const char* memoChave;       // the key memo
    int itens;                   // captions in the group (Banrisul adds "Dados Bancários")
    bool trocaTipoEsvaziaChave;  // a type change empties the key (Itaú)
    bool alternaDadosBancarios;  // a click switches the bank data fields (Banrisul)
};
const std::array<GrupoPix, 4>& GruposPix();
// The group of a bank's tab; nullptr for a bank without one.
const GrupoPix* GrupoPixDoBanco(int banco);

// Banrisul "Crédito em Conta Corrente": the supplier bank data controls the
// key-type group switches, and the lookup button among them.
inline constexpr std::array<const char*, 5> kDadosBancariosBanrisul{
    "edtBanrisulBancoFornecedor",         "edtBanrisulAgenciaFornecedor",
    "edtBanrisulDigitoAgenciaFornecedor", "edtBanrisulContaCorrenteFornecedor",
    "edtBanrisulDigitoContaCorrenteFornecedor",
};
inline constexpr const char* kBotaoBancoBanrisul = "btnBanrisulBancoFornecedor";
// Editable when the group is disabled, no type is chosen or the type is
// "Dados Bancários"; read-only (button disabled) for an actual key type.
bool DadosBancariosBanrisulEditaveis(bool grupoHabilitado, int indice);

} // namespace kf::payables::modality
