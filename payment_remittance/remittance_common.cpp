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

QByteArrayView col(QByteArrayView line, int first, int last)
{
    if (first > line.size())
        return {};
    return line.sliced(first - 1, std::min<qsizetype>(last, line.size()) - first + 1);
}

// What the check needs of a file, read line by line (memory stays flat in
// the file's size): the first two lines, the last one, the number of lines
// and the first line whose length is wrong.
struct LinhasArquivo {
    QByteArray primeira, segunda, ultima;
    int quantidade = 0;
    int erradaTamanho = 0; // 1-based; 0 when every measured line has its length
};

LinhasArquivo leLinhas(QIODevice& arquivo, int esperado)
{
    LinhasArquivo r;
    QByteArray l;
    while (!arquivo.atEnd()) {
        l = arquivo.readLine();
        if (l.isEmpty() && !arquivo.atEnd())
            throw Error(arquivo.errorString());
        if (l.endsWith('\n'))
            l.chop(1);
        if (l.endsWith('\r'))
            l.chop(1);
        ++r.quantidade;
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
    }
    r.ultima = l;
    return r;
}

enum class Regra { Cnab240, Cnab500, Unibanco, Citibank, Nenhuma };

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
    // Each message goes out as its test fails, so a later conversion error
    // does not lose the earlier ones.
    struct Saida {
        const std::function<void(const QString&)>& f;
        Saida& operator<<(const QString& m)
        {
            f(m);
            return *this;
        }
    } msgs{mostra};
    const int banco = codigoBanco.trimmed().toInt();

    // 1-2. Line lengths: the first wrong line.
    const int esperado = tamanhoEsperado(banco, leiaute);
    const LinhasArquivo ls = leLinhas(arquivo, esperado);
    const int n = ls.quantidade;
    if (ls.erradaTamanho)
        msgs << QStringLiteral("Arquivo com erro na linha %1 (Tamanho inválido).\r").arg(ls.erradaTamanho) + kTente;

    // 3. Header.
    const Regra regra = regraDoBanco(banco, leiaute);
    const QByteArrayView l1 = n > 0 ? QByteArrayView(ls.primeira) : QByteArrayView();
    const QString falhaHeader = QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!");
    int lidas = 1;
    switch (regra) {
    case Regra::Cnab240: {
        if (inteiro(col(l1, 1, 3)) != banco || inteiro(col(l1, 8, 8)) != 0) {
            msgs << falhaHeader;
            return;
        }
        const QByteArrayView l2 = n > 1 ? QByteArrayView(ls.segunda) : QByteArrayView();
        lidas = 2;
        if (inteiro(col(l2, 1, 3)) != banco || inteiro(col(l2, 8, 8)) != 1) {
            msgs << QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!");
            return;
        }
        break;
    }
    case Regra::Cnab500:
        if (inteiro(col(l1, 1, 1)) != 0 || inteiro(col(l1, 495, 500)) != 1) {
            msgs << falhaHeader;
            return;
        }
        break;
    case Regra::Unibanco:
        if (inteiro(col(l1, 1, 1)) != 0 || inteiro(col(l1, 315, 320)) != 1) {
            msgs << QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!");
            return;
        }
        break;
    case Regra::Citibank:
    case Regra::Nenhuma:
        break;
    }

    // 4. Trailer: the last line, when any remains after the header pass.
    const bool haUltima = n > lidas;
    const QByteArrayView ultima = haUltima ? QByteArrayView(ls.ultima) : QByteArrayView();
    auto campo = [&](int a, int b) { return haUltima ? inteiro(col(ultima, a, b)) : 0; };
    const QString semTrailer =
        QStringLiteral("Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
    const QString trailerLinha = QStringLiteral("Problemas com o registro Trailler(linha %1)! Tente gerá-lo novamente!").arg(n);
    const QString faltando = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");
    if (regra == Regra::Cnab240) {
        if (campo(8, 8) != 9)
            msgs << ((banco == 1 || banco == 399) ? semTrailer : trailerLinha);
    } else if (regra == Regra::Cnab500) {
        if (campo(1, 1) != 9)
            msgs << semTrailer;
        else if (campo(495, 500) != n)
            msgs << faltando;
    } else if (regra == Regra::Unibanco) {
        if (campo(1, 1) != 9)
            msgs << trailerLinha;
        else if (campo(315, 320) != n)
            msgs << faltando;
    } else if (regra == Regra::Citibank) {
        if (!haUltima || !ultima.startsWith("TRL"))
            msgs << trailerLinha;
        else if (n != inteiro(col(ultima, 4, 18)) + 1)
            msgs << faltando;
    }

    // 5. Counts.
    const QString quantidade = QStringLiteral("não confere com a quantidade gerada!");
    const QString titulos = QStringLiteral("A quantidade de títulos que deveriam ser enviados ao banco,\r") + quantidade;
    if (regra == Regra::Cnab240) {
        if (t.QtdeLancamentosGerados - t.QtdeRegistrosGerados != t.QtdeDetalhesGerados)
            msgs << (banco == 1 ? QStringLiteral("A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,\r") +
                                      quantidade
                                : titulos);
    } else if (regra == Regra::Cnab500) {
        if (n - 2 != t.QtdeDetalhesGerados)
            msgs << titulos;
    } else if (regra == Regra::Unibanco) {
        if (t.QtdeLancamentosGerados + t.QtdeRegistrosGerados != t.QtdeDetalhesGerados)
            msgs << titulos;
    }

    // 6. Total, compared as written with two decimals.
    if (t.ValorTotalGerado != t.ValorTotalArquivo)
        msgs << QStringLiteral("O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!");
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
