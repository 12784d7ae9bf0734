// Filling, run state, inconsistency log and file check shared by the
// remittance generators (see the header).
#include "payment_remittance/remittance_common.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/routines/database_routines.h"
#include "host/host_windows.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

namespace kf::remittance {

QString PreencheZeros(const QString& texto, int largura)
{
    return texto.size() >= largura ? texto : QString(largura - texto.size(), QLatin1Char('0')) + texto;
}

QString PreencheBrancos(const QString& texto, int largura)
{
    return texto.size() >= largura ? texto : texto + QString(largura - texto.size(), QLatin1Char(' '));
}

EstadoRemessa& estado()
{
    static EstadoRemessa e;
    return e;
}

LogRemessa::LogRemessa() : id_(ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_LOG_REMESSA_PAGFOR"))) {}

void LogRemessa::GravaLogRemessa(const QString& mensagem, qint64 titulo, qint64 fornecedor)
{
    pendentes_.push_back({mensagem, titulo, fornecedor});
}

void LogRemessa::flush()
{
    // A fixed number of rows per statement, so the statement text (and its
    // prepared form) is shared by every chunk; the last chunk has its own.
    constexpr size_t kPorComando = 100;
    size_t i = 0;
    while (i < pendentes_.size()) {
        const size_t n = std::min(kPorComando, pendentes_.size() - i);
        db::Query q;
        QStringList sql;
        sql << QStringLiteral("INSERT INTO KEPRA_FIN.LOG_REMESSA_PAGFOR "
                              "(ID_EXECUCAO, SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO)");
        for (size_t k = 0; k < n; ++k)
            sql << QStringLiteral("%1SELECT :ID_EXECUCAO, :SEQUENCIAL%2, :CODIGO%2, :MENSAGEM%2 FROM DUAL")
                       .arg(k ? QStringLiteral("UNION ALL ") : QString())
                       .arg(k);
        q.SetSQLText(sql.join(QLatin1Char('\n')));
        q.ParamByName(QStringLiteral("ID_EXECUCAO")).SetAsInteger(id_);
        for (size_t k = 0; k < n; ++k) {
            const Linha& l = pendentes_[i + k];
            q.ParamByName(QStringLiteral("SEQUENCIAL%1").arg(k)).SetAsInteger(l.titulo);
            q.ParamByName(QStringLiteral("CODIGO%1").arg(k)).SetAsInteger(l.fornecedor);
            q.ParamByName(QStringLiteral("MENSAGEM%1").arg(k)).SetAsString(l.mensagem);
        }
        q.ExecSQL();
        i += n;
    }
    pendentes_.clear();
}

int LogRemessa::quantidade(const QString& tag)
{
    flush();
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT COUNT(*) QTDE FROM KEPRA_FIN.LOG_REMESSA_PAGFOR %1 "
                                "WHERE ID_EXECUCAO = :ID_EXECUCAO")
                     .arg(tag));
    q.ParamByName(QStringLiteral("ID_EXECUCAO")).SetAsInteger(id_);
    q.Open();
    return q.FieldByName(QStringLiteral("QTDE")).AsInteger();
}

void LogRemessa::esvazia()
{
    pendentes_.clear();
    db::Query q;
    q.SetSQLText(QStringLiteral("DELETE KEPRA_FIN.LOG_REMESSA_PAGFOR WHERE ID_EXECUCAO = :ID_EXECUCAO"));
    q.ParamByName(QStringLiteral("ID_EXECUCAO")).SetAsInteger(id_);
    q.ExecSQL();
}

// ---------------------------------------------------------------------------
// File check
//
// Besides the tests of each bank's rules, every file is refused when it is
// empty, when its lines do not end in CR LF, when it holds a NUL byte or
// begins with a byte-order mark, and when its first and last lines are not
// the header and trailer records of its layout. A CNAB 240 file (any bank
// whose lines are 240 long) also has its batch trailers' record counts and
// amounts, and its file trailer's batch and record counts, compared with the
// records themselves. The banks whose tests the check has always made keep
// them as they were, a field that is no number stopping the check with the
// conversion error; the tests added for the other banks read such a field
// as not matching, so that any bytes give a message.

namespace {

const QString kTente = QStringLiteral("Tente gerá-lo novamente!");

int inteiro(QByteArrayView campo)
{
    bool ok = false;
    const QString t = QString::fromLatin1(campo.data(), campo.size());
    const int v = t.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
    return v;
}

// The field as a whole number when it is digits (blanks around them
// allowed), otherwise nothing.
std::optional<qint64> numero(QByteArrayView campo)
{
    const QByteArrayView t = campo.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

QByteArrayView col(QByteArrayView line, int first, int last)
{
    if (first > line.size())
        return {};
    return line.sliced(first - 1, std::min<qsizetype>(last, line.size()) - first + 1);
}

// Where a CNAB 240 detail segment (column 14) carries the item's amount;
// the second segments of an item (B, D, J-52, W) carry none of their own.
// Rows of bank 0 serve every bank without rows of its own; the first row
// that holds is taken. A row with a `forma` holds for the segments whose
// columns from 18 on begin with it (Itaú's tax forms of segment N; its
// segment J of a PIX QR code, all zeros where a boleto has its bar code,
// repeats the value of its segment A and carries none of its own: a row
// without columns).
struct ValorDoSegmento {
    int banco;
    char segmento;
    std::string_view forma;
    int inicio, fim;
};
constexpr ValorDoSegmento kValoresSegmento[] = {
    {0, 'A', {}, 120, 134},   {0, 'J', {}, 153, 167},   {0, 'N', {}, 96, 110},    {0, 'O', {}, 108, 122},
    {341, 'A', {}, 120, 134}, {341, 'J', "0000", 0, 0}, {341, 'J', {}, 153, 167}, {341, 'O', {}, 122, 136}, {341, 'N', "01", 86, 99},
    {341, 'N', "02", 106, 119}, {341, 'N', "03", 106, 119}, {341, 'N', "05", 125, 138}, {341, 'N', "07", 95, 108},
    {341, 'N', "08", 95, 108}, {399, 'A', {}, 122, 134},    {399, 'J', {}, 102, 114},
    {33, 'A', {}, 120, 134},   {33, 'I', {}, 113, 127},   {33, 'J', {}, 153, 167},   {33, 'N', {}, 96, 110},
    {33, 'O', {}, 108, 122},   {356, 'A', {}, 120, 134},  {356, 'J', {}, 100, 114},  {356, 'N', {}, 96, 110},
    {356, 'O', {}, 108, 122},
};

// Where a batch trailer carries the batch's total: columns 24-41, unless the
// bank's row for the batch's modality (header columns 12-13; empty: any)
// says otherwise.
struct TotalDoLote {
    int banco;
    std::string_view modalidades; // two-digit codes, blank-separated
    int inicio, fim;
};
constexpr TotalDoLote kTotaisLote[] = {
    {341, "16 17 18 22 25 27", 24, 37},
    {399, {}, 27, 41},
};

bool temForma(std::string_view lista, QByteArrayView codigo)
{
    return lista.empty() || (codigo.size() == 2 && lista.find(std::string_view(codigo.data(), 2)) != std::string_view::npos);
}

// The batches of a CNAB 240 file as its lines go by: each batch trailer's
// record count and amount against the batch's records.
struct LotesCnab240 {
    int banco = 0;
    int lotes = 0;
    int trailerQuantidadeErrada = 0; // 1-based line of the first batch trailer whose count differs
    int trailerValorErrado = 0;      // the same for the amount
    bool aberto = false;
    int registros = 0;
    qint64 soma = 0;
    bool somaValida = true;
    QByteArray modalidade; // of the open batch

    void linha(QByteArrayView l, int numero)
    {
        const char tipo = l.size() >= 8 ? l[7] : '\0';
        if (tipo == '1') {
            ++lotes;
            aberto = true;
            registros = 1;
            soma = 0;
            somaValida = true;
            modalidade = col(l, 12, 13).toByteArray();
            anterior_ = '\0';
        } else if (tipo == '3') {
            ++registros;
            somaDetalhe(l);
            if (!aberto && !trailerQuantidadeErrada)
                trailerQuantidadeErrada = numero; // a detail outside a batch
        } else if (tipo == '5') {
            ++registros;
            if (!aberto || remittance::numero(col(l, 18, 23)) != registros) {
                if (!trailerQuantidadeErrada)
                    trailerQuantidadeErrada = numero;
            } else if ((!somaValida || remittance::numero(colunasDoTotal(l)) != soma) && !trailerValorErrado) {
                trailerValorErrado = numero;
            }
            aberto = false;
        }
    }

private:
    char anterior_ = '\0'; // the segment of the previous detail record

    QByteArrayView colunasDoTotal(QByteArrayView l) const
    {
        for (const TotalDoLote& t : kTotaisLote)
            if (t.banco == banco && temForma(t.modalidades, modalidade))
                return col(l, t.inicio, t.fim);
        return col(l, 24, 41);
    }

    void somaDetalhe(QByteArrayView l)
    {
        const char segmento = l.size() >= 14 ? l[13] : '\0';
        const char antes = anterior_;
        anterior_ = segmento;
        // J-52 is a second J segment: "52" where segment J has its bar code.
        if (segmento == 'J' && col(l, 18, 19) == QByteArrayView("52"))
            return;
        // A segment J right after a segment B completes a PIX payment whose
        // value its segment A carries already.
        if (segmento == 'J' && antes == 'B')
            return;
        const bool proprias = std::any_of(std::begin(kValoresSegmento), std::end(kValoresSegmento),
                                          [&](const ValorDoSegmento& v) { return v.banco == banco; });
        for (const ValorDoSegmento& v : kValoresSegmento)
            if (v.banco == (proprias ? banco : 0) && v.segmento == segmento &&
                (v.forma.empty() ||
                 col(l, 18, 17 + int(v.forma.size())) == QByteArrayView(v.forma.data(), qsizetype(v.forma.size())))) {
                if (v.inicio == 0)
                    return;
                const std::optional<qint64> valor = remittance::numero(col(l, v.inicio, v.fim));
                if (valor)
                    soma += *valor;
                else
                    somaValida = false;
                return;
            }
    }
};

// What the check needs of a file, read line by line (memory stays flat in
// the file's size): the first two lines, the last one, the number of lines,
// the first line whose length is wrong, the first faults of its bytes and,
// for CNAB 240, its batches.
struct LinhasArquivo {
    QByteArray primeira, segunda, ultima;
    int quantidade = 0;
    int erradaTamanho = 0; // 1-based; 0 when every measured line has its length
    bool marcaBom = false; // begins with the UTF-8 byte-order mark
    int comNul = 0;        // first line holding a NUL byte
    int semCrLf = 0;       // first line not ended by CR LF
    LotesCnab240 lotes;
};

LinhasArquivo leLinhas(QIODevice& arquivo, int esperado, bool cnab240, int banco)
{
    LinhasArquivo r;
    r.lotes.banco = banco;
    QByteArray l;
    while (!arquivo.atEnd()) {
        l = arquivo.readLine();
        if (l.isEmpty() && !arquivo.atEnd())
            throw Error(arquivo.errorString());
        ++r.quantidade;
        if (r.quantidade == 1)
            r.marcaBom = l.startsWith("\xEF\xBB\xBF");
        if (!r.semCrLf && !l.endsWith("\r\n"))
            r.semCrLf = r.quantidade;
        if (l.endsWith('\n'))
            l.chop(1);
        if (l.endsWith('\r'))
            l.chop(1);
        if (!r.comNul && l.contains('\0'))
            r.comNul = r.quantidade;
        if (r.quantidade == 1)
            r.primeira = l;
        else if (r.quantidade == 2)
            r.segunda = l;
        if (!r.erradaTamanho) {
            int quer = esperado;
            if (esperado == -1)
                quer = l.startsWith("PAY") ? 600 : l.startsWith("TRL") ? 100 : int(l.size());
            if (l.size() != quer)
                r.erradaTamanho = r.quantidade;
        }
        if (cnab240)
            r.lotes.linha(l, r.quantidade);
    }
    r.ultima = l;
    return r;
}

// The tests each bank has always had, and the record structure that every
// file of a layout has.
enum class Regra { Cnab240, Cnab500, Unibanco, Citibank, Nenhuma };
enum class Estrutura {
    Cnab240,      // record type at column 8: 0 file header, 1 batch header, 5 batch trailer, 9 file trailer
    TipoColuna1,  // record type at column 1: 0 header, 9 trailer
    PayTrl,       // "PAY" lines and one "TRL" trailer
    Desconhecida  // a layout the check does not know: header and trailer must at least be there
};

Regra regraDoBanco(int banco, const QString& leiaute)
{
    if (banco == 1 || banco == 341 || banco == 356 || banco == 399 || (banco == 237 && leiaute == QLatin1String("CNAB 240")))
        return Regra::Cnab240;
    if (banco == 237 && leiaute == QLatin1String("CNAB 500"))
        return Regra::Cnab500;
    if (banco == 409)
        return Regra::Unibanco;
    if (banco == 745)
        return Regra::Citibank;
    return Regra::Nenhuma;
}

Estrutura estruturaDoTamanho(int tamanho)
{
    switch (tamanho) {
    case 240: return Estrutura::Cnab240;
    case 320:
    case 400:
    case 500:
    case 600: return Estrutura::TipoColuna1;
    case -1: return Estrutura::PayTrl;
    default: return Estrutura::Desconhecida;
    }
}

const QString kFalhaHeader = QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!");
const QString kSemTrailer =
    QStringLiteral("Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
const QString kFaltando = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");

QString naLinha(int linha, const QString& defeito)
{
    return QStringLiteral("Arquivo com erro na linha %1 (%2).\r").arg(linha).arg(defeito) + kTente;
}

// One check of one file, its steps in order; each message goes out as its
// test fails, so a later conversion error does not lose the earlier ones.
class VerificacaoArquivo {
public:
    VerificacaoArquivo(const QString& codigoBanco, const QString& leiaute, const TotaisRemessa& t,
                       const std::function<void(const QString&)>& mostra)
        : banco_(codigoBanco.trimmed().toInt()), totais_(t), mostra_(mostra),
          esperado_(tamanhoEsperado(banco_, leiaute)), regra_(regraDoBanco(banco_, leiaute)),
          estrutura_(estruturaDoTamanho(esperado_))
    {
    }

    void executa(QIODevice& arquivo)
    {
        ls_ = leLinhas(arquivo, esperado_, estrutura_ == Estrutura::Cnab240, banco_);
        n_ = ls_.quantidade;
        if (!vazio() || !bytes() || !cabecalho())
            return;
        const bool trailerOk = trailer();
        if (trailerOk && estrutura_ == Estrutura::Cnab240)
            lotesCnab240();
        contagem();
        total();
    }

private:
    // An empty file has nothing to test.
    bool vazio()
    {
        if (n_ > 0)
            return true;
        mostra_(QStringLiteral("Arquivo vazio, tente gerá-lo novamente!"));
        return false;
    }

    // Line lengths (the first wrong line) and the file's bytes. A byte-order
    // mark or a NUL byte leaves no record to read: the check ends there.
    bool bytes()
    {
        if (ls_.erradaTamanho)
            mostra_(naLinha(ls_.erradaTamanho, QStringLiteral("Tamanho inválido")));
        if (ls_.marcaBom)
            mostra_(naLinha(1, QStringLiteral("marca de ordem de bytes no início")));
        if (ls_.comNul)
            mostra_(naLinha(ls_.comNul, QStringLiteral("caractere nulo")));
        if (ls_.semCrLf)
            mostra_(naLinha(ls_.semCrLf, QStringLiteral("final de linha diferente de CR LF")));
        return !ls_.marcaBom && !ls_.comNul;
    }

    // A field compared as a whole number: the banks of the old rules stop
    // with the conversion error on a field that is no number; the others
    // read it as not matching.
    std::optional<qint64> campo(QByteArrayView linha, int a, int b) const
    {
        if (regra_ != Regra::Nenhuma)
            return inteiro(col(linha, a, b));
        return numero(col(linha, a, b));
    }

    QByteArrayView linha(int numero) const
    {
        if (numero == 1)
            return n_ > 0 ? QByteArrayView(ls_.primeira) : QByteArrayView();
        return n_ > 1 ? QByteArrayView(ls_.segunda) : QByteArrayView();
    }

    // Header records; a failed test ends the whole check.
    bool cabecalho()
    {
        const QByteArrayView l1 = linha(1);
        switch (regra_) {
        case Regra::Cnab500:
            return cabecalhoTipoColuna1(l1, 495, kFalhaHeader);
        case Regra::Unibanco:
            return cabecalhoTipoColuna1(
                l1, 315, QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!"));
        case Regra::Cnab240:
        case Regra::Citibank:
        case Regra::Nenhuma:
            break;
        }
        switch (estrutura_) {
        case Estrutura::Cnab240:
            if (campo(l1, 1, 3) != banco_ || campo(l1, 8, 8) != 0) {
                mostra_(kFalhaHeader);
                return false;
            }
            if (campo(linha(2), 1, 3) != banco_ || campo(linha(2), 8, 8) != 1) {
                mostra_(QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!"));
                return false;
            }
            return true;
        case Estrutura::TipoColuna1:
            if (!l1.startsWith("0")) {
                mostra_(kFalhaHeader);
                return false;
            }
            return true;
        case Estrutura::Desconhecida:
            if (l1.isEmpty()) {
                mostra_(kFalhaHeader);
                return false;
            }
            return true;
        case Estrutura::PayTrl:
            return true; // its only control record is the trailer
        }
        return true;
    }

    // The old rules of 500 and 320 columns: type 0 at column 1 and 1 in its last six columns.
    bool cabecalhoTipoColuna1(QByteArrayView l1, int seqInicio, const QString& mensagem)
    {
        if (campo(l1, 1, 1) != 0 || campo(l1, seqInicio, seqInicio + 5) != 1) {
            mostra_(mensagem);
            return false;
        }
        return true;
    }

    // The trailer: the last line, when any remains after the header pass
    // (else every tested field counts as 0). True when the last line is the
    // layout's trailer.
    bool trailer()
    {
        const int lidas = estrutura_ == Estrutura::Cnab240 ? 2 : 1;
        const bool haUltima = n_ > lidas;
        const QByteArrayView ultima = haUltima ? QByteArrayView(ls_.ultima) : QByteArrayView();
        auto ultimoCampo = [&](int a, int b) -> std::optional<qint64> { return haUltima ? campo(ultima, a, b) : 0; };
        const QString trailerLinha =
            QStringLiteral("Problemas com o registro Trailler(linha %1)! Tente gerá-lo novamente!").arg(n_);
        switch (regra_) {
        case Regra::Cnab240:
            return falhaSe(ultimoCampo(8, 8) != 9, (banco_ == 1 || banco_ == 399) ? kSemTrailer : trailerLinha);
        case Regra::Cnab500:
            if (!falhaSe(ultimoCampo(1, 1) != 9, kSemTrailer))
                return false;
            falhaSe(ultimoCampo(495, 500) != n_, kFaltando);
            return true;
        case Regra::Unibanco:
            if (!falhaSe(ultimoCampo(1, 1) != 9, trailerLinha))
                return false;
            falhaSe(ultimoCampo(315, 320) != n_, kFaltando);
            return true;
        case Regra::Citibank:
            if (!falhaSe(!haUltima || !ultima.startsWith("TRL"), trailerLinha))
                return false;
            falhaSe(n_ != inteiro(col(ultima, 4, 18)) + 1, kFaltando);
            return true;
        case Regra::Nenhuma:
            break;
        }
        switch (estrutura_) {
        case Estrutura::Cnab240:
            return falhaSe(ultimoCampo(8, 8) != 9, trailerLinha);
        case Estrutura::TipoColuna1:
            return falhaSe(!haUltima || !ultima.startsWith("9"), kSemTrailer);
        case Estrutura::Desconhecida:
            return falhaSe(!haUltima || ultima.isEmpty(), kSemTrailer);
        case Estrutura::PayTrl:
            return falhaSe(!haUltima || !ultima.startsWith("TRL"), trailerLinha);
        }
        return true;
    }

    // Shows the message when the test failed; true when it passed.
    bool falhaSe(bool falhou, const QString& mensagem)
    {
        if (falhou)
            mostra_(mensagem);
        return !falhou;
    }

    // The batch trailers against their batches, the file trailer against
    // the batches and the lines of the file.
    void lotesCnab240()
    {
        const LotesCnab240& l = ls_.lotes;
        if (l.trailerQuantidadeErrada)
            mostra_(QStringLiteral("A quantidade de registros do lote não confere com o registro Trailler do Lote(linha "
                                   "%1)! Tente gerá-lo novamente!")
                        .arg(l.trailerQuantidadeErrada));
        if (l.trailerValorErrado)
            mostra_(QStringLiteral("O valor total do lote não confere com a soma dos valores de pagamento no registro "
                                   "Trailler do Lote(linha %1)! Tente gerá-lo novamente!")
                        .arg(l.trailerValorErrado));
        const QByteArrayView ultima(ls_.ultima);
        if (numero(col(ultima, 18, 23)) != l.lotes)
            mostra_(QStringLiteral("A quantidade de lotes não confere com o registro Trailler(linha %1)! Tente gerá-lo "
                                   "novamente!")
                        .arg(n_));
        if (numero(col(ultima, 24, 29)) != n_)
            mostra_(QStringLiteral("A quantidade de registros do arquivo não confere com o registro Trailler(linha "
                                   "%1)! Tente gerá-lo novamente!")
                        .arg(n_));
    }

    // What the generator counted against the file.
    void contagem()
    {
        const QString quantidade = QStringLiteral("não confere com a quantidade gerada!");
        const QString titulos = QStringLiteral("A quantidade de títulos que deveriam ser enviados ao banco,\r") + quantidade;
        const TotaisRemessa& t = totais_;
        if (regra_ == Regra::Cnab240) {
            if (t.QtdeLancamentosGerados - t.QtdeRegistrosGerados != t.QtdeDetalhesGerados)
                mostra_(banco_ == 1 ? QStringLiteral("A quantidade de títulos/lançamentos que deveriam ser enviados ao "
                                                     "banco,\r") +
                                          quantidade
                                    : titulos);
        } else if (regra_ == Regra::Cnab500) {
            if (n_ - 2 != t.QtdeDetalhesGerados)
                mostra_(titulos);
        } else if (regra_ == Regra::Unibanco) {
            if (t.QtdeLancamentosGerados + t.QtdeRegistrosGerados != t.QtdeDetalhesGerados)
                mostra_(titulos);
        }
    }

    // The total, compared as written with two decimals.
    void total()
    {
        if (totais_.ValorTotalGerado != totais_.ValorTotalArquivo)
            mostra_(QStringLiteral("O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!"));
    }

    int banco_;
    TotaisRemessa totais_;
    const std::function<void(const QString&)>& mostra_;
    int esperado_;
    Regra regra_;
    Estrutura estrutura_;
    LinhasArquivo ls_;
    int n_ = 0;
};

} // namespace

int tamanhoEsperado(int banco, const QString& leiaute)
{
    if (banco == 1)
        return 240;
    if (banco == 237 && leiaute == QLatin1String("CNAB 500"))
        return 500;
    if (banco == 237 && leiaute == QLatin1String("CNAB 240"))
        return 240;
    if (banco == 341 || banco == 356 || banco == 399)
        return 240;
    if (banco == 409)
        return 320;
    if (banco == 33 || banco == 756 || leiaute == QLatin1String("CNAB 240"))
        return 240;
    if (banco == 745)
        return -1;
    if (leiaute == QLatin1String("CNAB 320"))
        return 320;
    if (leiaute == QLatin1String("CNAB 400"))
        return 400;
    if (leiaute == QLatin1String("CNAB 500"))
        return 500;
    if (leiaute == QLatin1String("CNAB 600"))
        return 600;
    return 0;
}

QStringList verificaArquivoRemessa(const QByteArray& conteudo, const QString& codigoBanco, const QString& leiaute,
                                   const TotaisRemessa& t)
{
    QBuffer b;
    b.setData(conteudo);
    b.open(QIODevice::ReadOnly);
    return verificaArquivoRemessa(b, codigoBanco, leiaute, t);
}

QStringList verificaArquivoRemessa(QIODevice& arquivo, const QString& codigoBanco, const QString& leiaute,
                                   const TotaisRemessa& t)
{
    QStringList msgs;
    verificaArquivoRemessa(arquivo, codigoBanco, leiaute, t, [&msgs](const QString& m) { msgs << m; });
    return msgs;
}

void verificaArquivoRemessa(QIODevice& arquivo, const QString& codigoBanco, const QString& leiaute,
                            const TotaisRemessa& t, const std::function<void(const QString&)>& mostra)
{
    VerificacaoArquivo(codigoBanco, leiaute, t, mostra).executa(arquivo);
}

void ValidaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha* formSenha, TF_Enviar_Pagamento_Banco* formEnvio)
{
    QFile f(estado().ArquivoRemessa);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(estado().ArquivoRemessa, f.errorString()));
    TotaisRemessa t;
    t.ValorTotalGerado = formSenha->ValorTotalGerado;
    t.ValorTotalArquivo = formSenha->ValorTotalArquivo;
    t.QtdeRegistrosGerados = formSenha->QtdeRegistrosGerados;
    t.QtdeLancamentosGerados = formSenha->QtdeLancamentosGerados;
    t.QtdeDetalhesGerados = estado().QtdeDetalhesGerados;
    db::Query& pag = formEnvio->Q_Pagamento;
    try {
        verificaArquivoRemessa(f, pag.FieldByName(QStringLiteral("CODIGO_BANCO")).AsString(),
                               pag.FieldByName(QStringLiteral("LEIAUTE_PAGFOR")).AsString(), t, [](const QString& m) {
                                   MessageDlg(m, MsgType::Information, mbOK);
                                   estado().ErroArquivo = 1;
                               });
    } catch (...) {
        // A tested field that is not a number stops the check with the
        // conversion error, after the messages already shown.
        estado().ErroArquivo = 1;
        throw;
    }
}

} // namespace kf::remittance
