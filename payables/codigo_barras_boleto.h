// What the payment-modality window checks when the user leaves a bar-code or
// typeable-line entry: boleto bar codes (44 digits) and typeable lines (47
// digits), and the bills/tributes bar codes (44 digits) with their four
// 12-digit blocks. Pure functions of the text typed, so the rules are tested
// without widgets; the window shows the message returned and aborts.
//
// Decisions a reader might question:
// - A text of any length other than 44 (bar code) or 47 (line) is refused
//   with the digit-count message of its kind: a short code is not judged by
//   its check digits with zeros filled in.
// - A character that is not a digit gives the wrong-code message of its kind
//   instead of a conversion error.
// - A typeable line must also carry the right general digit (position 33):
//   the bar code rebuilt from it is checked as a bar code.
// - Amounts are integer cents; dates are QDate (null = no date).
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kf::payables {

// The item index of a tab's " Tipo Lay-Out " group.
enum class TipoLeiaute { CodigoBarra = 0, LinhaDigitavel = 1 };

namespace mensagens_codigo {
QString quantidadeLinha();      // "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"
QString linhaIncorreta();       // "Atenção! Linha Digitável Incorreta!" CR "Dac´s da Linha Digitável não conferem!"
QString quantidadeCodigo();     // "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"
QString codigoIncorreto();      // "Atenção! Código de Barra Incorreto!" CR "Dígito verificador do Código de Barras não confere!"
QString bancoFornecedor();      // "Informe o banco do fornecedor/pagamento para continuar!"
QString tituloAdvertencia();    // ".:: Advertência ::."
QString digitoTributo();        // "Atenção! Dígito Verificador não confere!"
QString blocoDozeDigitos();     // "Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."
QString blocoUmPrimeiro();      // "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."
QString digitoBloco();          // "Atenção! Dígito Verificardo não confere!" (spelled so)
} // namespace mensagens_codigo

inline constexpr int kTamanhoCodigoBarra = 44;
inline constexpr int kTamanhoLinhaDigitavel = 47;
inline constexpr int kTamanhoBloco = 12;

bool SoDigitos(const QString& texto);

// The message refusing a boleto code typed in the given layout, or nothing
// when it is accepted (an empty text is accepted: nothing to check).
std::optional<QString> VerificaCodigoBoleto(const QString& texto, TipoLeiaute leiaute);

// The 44-digit bar code of a 47-digit typeable line: positions 1-3, 4, 33,
// 34-47, 5-9, 11-20 and 22-31. Pure rearrangement, no check.
QString LinhaDigitavelParaCodigoBarra(const QString& linha);

// The reading of a bills/tributes bar code.
struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1;
    QString linhaDigitavelBloco2;
    QString linhaDigitavelBloco3;
    QString linhaDigitavelBloco4;
    QDate DataVencimento;   // null: no date
    qint64 valorCentavos = 0;

    QString linhaDigitavel() const
    {
        return linhaDigitavelBloco1 + linhaDigitavelBloco2 + linhaDigitavelBloco3 + linhaDigitavelBloco4;
    }
};

struct LeituraTributo {
    std::optional<TCodBarFEBRABAN> codigo;  // set when accepted
    QString mensagem;                       // the refusal otherwise
};

// Modulus of a bills/tributes code by its value identifier (position 3):
// 10 for 6 and 7, 11 otherwise.
int ModuloTributo(QChar identificadorValor);

// The due date a 44-digit bills/tributes code carries: 8 digits YYYYMMDD from
// position 24 for segment 6 (position 2), from position 20 otherwise. Null
// when they are no valid date or the date is before the title's emission.
QDate DataCodBarraTributo(const QString& codigo, const QDate& emissaoTitulo);

// True when a due date can be taken from the code (exactly 44 characters).
bool ExtraiDataCodBarraTributo(const QString& codigo, const QDate& emissaoTitulo);

// Checks a bills/tributes bar code and reads it: blocks with their digits,
// due date, value.
LeituraTributo ValidaCodBarraTributo(const QString& codigo, const QDate& emissaoTitulo);

struct VerificacaoBloco {
    QString mensagem;       // empty when accepted
    bool aviso = false;     // warning (true) or error dialog
    bool blocoUm = false;   // the refusal is about block 1 (focus rule per tab)
    QString codigoRefeito;  // the 44 digits when the four blocks are complete
};

// Leaving block `indice` (1..4) of a bills/tributes line; `blocos` holds the
// four blocks' texts. Empty block: accepted, nothing rebuilt.
VerificacaoBloco VerificaBlocoTributo(const QString (&blocos)[4], int indice);

} // namespace kf::payables
