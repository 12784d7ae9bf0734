// Bank rule classes: the registry that finds a class by "TblBanco" + the
// three-digit code, the table of each class's published operations (looked
// up by name), the dispatch with its messages, and the small rules and
// printing helpers several banks use. Each bank's own digit, free field and
// printed texts live in its file (banks/blCob<code>.cpp), or in its family's
// (banks/blFamilias.h) where several banks' manuals give the same ones.
//
// A rule class keeps no state, so the registry holds one record per class
// with plain function pointers; a null pointer is an operation the class
// does not publish. The fast path indexes the records by numeric code, which
// finds exactly the class that the name lookup would.
#pragma once

#include "boleto_engine/blDigitos.h"
#include "boleto_engine/blModelo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace kf::boleto {

class TblCobranca; // the collection-file container (collection-file work)

// A nosso-número check digit: one character, two for bank 021, "P" possible.
struct TblDigito {
    char c[2] = {'0', '0'};
    int n = 1;
    std::string_view v() const { return std::string_view(c, size_t(n)); }
    QString str() const { return QString::fromLatin1(c, n); }
};

// The five texts a bank's FormatarBoleto fills: the caller's strings. A text
// the bank does not print is left as the caller had it.
struct TblTextosBoleto {
    QString& ag; // agency / beneficiary code
    QString& nn; // nosso número
    QString& cart; // wallet
    QString& esp; // document kind
    QString& uso; // bank use
};

struct TblOperacoesBanco {
    QString (*GetNomeBanco)() = nullptr;
    TblDigito (*CalcularDigitoNossoNumero)(const TblTitulo& ATitulo) = nullptr;
    // Writes the 25 characters of the free field.
    void (*GetCampoLivreCodigoBarra)(const TblTitulo& ATitulo, char* campo25) = nullptr;
    void (*FormatarBoleto)(const TblTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                           QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) = nullptr;
    bool (*GerarRemessa)(TblCobranca* ACobranca, QStringList& Remessa) = nullptr;
    bool (*LerRetorno)(TblCobranca* ACobranca, const QStringList& Retorno) = nullptr;
    qint32 (*DataJuliano)(const QDate& DT) = nullptr; // bank 399 only
};

struct TblClasseBanco {
    QString nome; // "TblBanco" + three-digit code
    QString codigo; // the class's own code
    TblOperacoesBanco ops;

    // Whether the class publishes the operation of that name.
    bool publica(QStringView operacao) const;
};

class TblRegistroBancos {
public:
    // The registry with the 28 banks registered (once, on first use).
    static TblRegistroBancos& instancia();

    // Registers a class once; a second registration of a name is ignored.
    void registrar(const TblClasseBanco& classe);
    const TblClasseBanco* localizar(QStringView nome) const;
    // Class "TblBanco" + F(codigo, 3).
    const TblClasseBanco* localizarPorCodigo(QStringView codigo) const;
    // Registered names in registration order.
    QStringList nomes() const;

private:
    TblRegistroBancos() = default;
    std::vector<const TblClasseBanco*> m_ordem;
    QHash<QString, const TblClasseBanco*> m_porNome;
    const TblClasseBanco* m_porNumero[1000] = {};
};

// Dispatch with the messages of each site (%s: the three-digit code).
QString NomeBanco(QStringView codigo);
TblDigito DigitoNossoNumeroDe(const TblTitulo& t);
// The class of the title's bank, checked for the free-field operation (the
// bar code's messages).
const TblClasseBanco& ClasseCodigoBarra(const TblTitulo& t);
// Checks class and operation, then writes the free field.
void CampoLivreDe(const TblTitulo& t, char* campo25);
// Layout fillers: skipped silently when the bank has no class or operation.
void FormatarBoletoDe(const TblTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                      QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco);
// Collection container dispatch, with the container's own messages.
bool GerarRemessaDe(QStringView codigo, TblCobranca* cobranca, QStringList& remessa);
bool LerRetornoDe(QStringView codigo, TblCobranca* cobranca, const QStringList& retorno);

// Rules several banks share.
namespace regras {

// Shorthands for the title's fields.
inline const TblContaBancaria& conta(const TblTitulo& t) { return t.Cedente.ContaBancaria; }

// The P rule: remainder 1 gives "P", 0 gives "0", otherwise 11 - r.
TblDigito regraP(int resto);
TblDigito digito(int v);

// Year (last two digits) that bank 237 through 422 puts into its numbers:
// the title's document date, today only when the title has none.
int anoDocumento(const TblTitulo& t);
QString anoDocumentoTexto(const TblTitulo& t);

// Without blanks and control characters at both ends.
QString aparar(const QString& s);

// w: 7 when the beneficiary code has fewer than 8 characters, else its length.
int larguraCedente(const TblTitulo& t);

QString digitoTexto(const TblTitulo& t);

// The printed agency and beneficiary code: «F(agency, 4)/F(code, largura)-code
// digit», and the same with the agency digit: «F(agency, 4)-agency digit/...».
QString agenciaCedente(const TblTitulo& t, int largura);
QString agenciaDigitoCedente(const TblTitulo& t, int largura);

// digito(modulo11(F(x, largura), pesoMaximo)): largura at most 17.
TblDigito digitoModulo11(QStringView x, int largura, int pesoMaximo = 9);

// Wallet F(larguraCarteira), kind "DM" and the bank use trimmed: the closing
// texts of most banks.
void textosPadrao(const TblTitulo& t, TblTextosBoleto& b, int larguraCarteira);
// The bank use as F(use, 7) when it is not blank; otherwise the caller's.
void usoSeInformado(const TblTitulo& t, TblTextosBoleto& b);
// Wallet F(larguraCarteira), kind "DM" and usoSeInformado.
void textosUsoInformado(const TblTitulo& t, TblTextosBoleto& b, int larguraCarteira);

// Refusals of the banks without collection files.
bool recusarRemessa(QStringView codigo, const QString& nome);
bool recusarRetorno(QStringView codigo, const QString& nome);

// The printed nosso número «agency/F(wallet, 3)/F(nosso número, 10)» +
// separator + digit (banks 707, 246, 212, 643, 224 and 604).
QString nossoNumeroAgenciaCarteira(const TblTitulo& t, const QString& agencia, const char* separador);
// Wallet F(3), kind "DM" and the bank use, trimmed or as stored.
void textosCarteira3(const TblTitulo& t, TblTextosBoleto& b, bool apararUso);

// The nosso número a bank prints, taken from the `largura` places its bar
// code carries (F(nosso número, largura)): with `minimo` places when the
// leading ones are zeros, so a number that fits prints as it always did,
// otherwise with all of them.
QString nossoNumeroDoCodigo(const TblTitulo& t, int largura, int minimo);

// Document kinds of banks 104 and 347.
QString especie104(TEspecieDocumento e);
QString especie347(TEspecieDocumento e);

} // namespace regras
} // namespace kf::boleto
