// Layout of cheque faces, backs and the text copy (see cheque_layout.h).
#include "payables/cheques/cheque_layout.h"

#include "core/app/errors.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/util/extenso.h"

#include <QCoreApplication>

#include <array>

namespace kf::payables::cheques {

namespace {

constexpr std::array<const char*, 12> kMeses = {
    "Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
    "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

// The last position of the words on either line.
constexpr int kFimExtenso = 110;
// The payee is filled with "*" up to this many characters.
constexpr int kLarguraNominal = 55;
// Title rows on one page of the copy, and the lines of every page.
constexpr int kTitulosPorPagina = 14;

QString tr(const char* texto) { return QCoreApplication::translate("ImpressaoCheque", texto); }

// The positions of one line of words: where its words start and end, where
// its stars end, and where the stars of an empty second line end.
struct FaixaLinha {
    int inicio;
    int fim;
    int limiteEstrelas;
};

struct Faixas {
    FaixaLinha linha1;
    FaixaLinha linha2;
    int limiteLinha2Vazia;
};

Faixas faixasExtenso(int comprimentoValor, bool comValor)
{
    if (comValor) {
        const int a = 52 - comprimentoValor;
        return {{1, a, a}, {a + 1, kFimExtenso, 107 - comprimentoValor}, kFimExtenso - comprimentoValor};
    }
    return {{1, 55, 55}, {56, kFimExtenso, kFimExtenso}, kFimExtenso};
}

// Fills one line from the words: returns the position after the last one
// read and whether the words were closed with ")".
struct Preenchimento {
    int proxima;
    bool fechado;
};

// Copies the words of one range into `saida`, then fills with stars and closes the bracket.
// Example with range 1 to 55 and 10 characters of words: position 11 prints nothing, position 12
// adds 55 - 12 = 43 stars and ")", and the answer is position 57, closed. Words that fill the
// range, or stop one short of it, leave the line open.
Preenchimento preencheLinha(QString& saida, const QString& extenso, const FaixaLinha& faixa)
{
    int p = faixa.inicio;
    int vazias = 0;
    bool fechado = false;
    while (p <= faixa.fim && vazias <= 1) {
        if (p <= extenso.size()) {
            saida += extenso.at(p - 1);
            vazias = 0;
        } else {
            // The first position past the words is only counted; the second one writes the stars
            // and the bracket, and the loop then ends.
            if (vazias == 1) {
                const int estrelas = faixa.limiteEstrelas - p;
                if (estrelas > 0) {
                    saida += QString(estrelas, QLatin1Char('*'));
                    // The position jumps over the stars because linhasExtenso works out the length
                    // of an empty second line from it.
                    p = faixa.limiteEstrelas + 1;
                }
                saida += QLatin1Char(')');
                fechado = true;
            }
            ++vazias;
        }
        ++p;
    }
    return {p, fechado};
}

QString ddmmyyyy(const QDate& data) { return data.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

QString MesPorExtenso(int mes)
{
    if (mes < 1 || mes > 12)
        return {};
    // The names are UTF-8 literals, and "Março" would be garbled if read as Latin-1.
    return QString::fromUtf8(kMeses[static_cast<size_t>(mes - 1)]);
}

QString MesPorExtensoMaiusculo(int mes) { return MesPorExtenso(mes).toUpper(); }

QString formataValor(qint64 centavos) { return kf::FormataCentavos(centavos); }

QString extensoMaiusculo(qint64 centavos)
{
    kf::TExtenso extenso;
    extenso.SetCentavos(centavos);
    return extenso.Text().toUpper();
}

LinhasExtenso linhasExtenso(const QString& extenso, const QString& valorFormatado, bool comValor)
{
    const Faixas faixas = faixasExtenso(static_cast<int>(valorFormatado.size()), comValor);
    LinhasExtenso linhas;
    linhas.linha1 = comValor ? QStringLiteral("(") + valorFormatado + QStringLiteral(")(") : QStringLiteral("(");
    const Preenchimento primeira = preencheLinha(linhas.linha1, extenso, faixas.linha1);
    // A closed first line holds all the words, so the second gets only stars. Going on from the
    // example at preencheLinha, without the value: 110 - 57 + 1 = 54 stars between brackets.
    if (primeira.fechado) {
        const int estrelas = faixas.limiteLinha2Vazia - primeira.proxima + 1;
        linhas.linha2 = QStringLiteral("(") + QString(qMax(estrelas, 0), QLatin1Char('*')) + QStringLiteral(")");
    } else {
        preencheLinha(linhas.linha2, extenso, faixas.linha2);
    }
    return linhas;
}

void verificaExtenso(qint64 centavos)
{
    // Exactly 110 characters still pass. linhasExtenso stops reading at that position without
    // raising, so this check has to come before printing.
    if (extensoMaiusculo(centavos).size() > kFimExtenso)
        throw kf::Error(tr("O valor por extenso do cheque de %1 não cabe no cheque!").arg(formataValor(centavos)));
}

void dimensionaTrabalho(kf::report::TextPrinter& impressora, const GeometriaBanco& banco)
{
    impressora.TamanhoQteLPP = banco.oitavos ? kf::report::Lpp::Oito : kf::report::Lpp::Seis;
    // The width must cover the shifts imprimeFaces applies: three cheques of 80 columns need 240.
    impressora.TamanhoQteColunas = banco.largura * banco.quantidadeCheques;
    impressora.TamanhoQteLinhas = banco.quantidadeLinhas;
}

namespace {

// `deslocamento` moves columns only; the cheques of one row share the same print lines.
void imprimeFace(kf::report::TextPrinter& impressora, const GeometriaBanco& banco, const FaceCheque& cheque, int deslocamento)
{
    const QString valor = formataValor(cheque.centavos);
    const LinhasExtenso extenso = linhasExtenso(extensoMaiusculo(cheque.centavos), valor, cheque.valorNoExtenso);
    QString nominal = cheque.nominal;
    // A payee of 20 characters gets 35 stars; one longer than 55 is printed uncut.
    if (nominal.size() < kLarguraNominal)
        nominal += QString(kLarguraNominal - nominal.size(), QLatin1Char('*'));
    // Day and year are cut out of the "dd/MM/yyyy" text by position, so its format must not
    // change: 05/03/2024 gives "05" and "2024". The month name comes from the date itself, and the
    // year has its own place on the form.
    const QString data = ddmmyyyy(cheque.data);
    impressora.Imp(banco.linhaValor, banco.colunaValor + deslocamento, QStringLiteral("(") + valor + QStringLiteral(")"));
    impressora.Imp(banco.linhaExtenso1, banco.colunaExtenso1 + deslocamento, extenso.linha1);
    impressora.Imp(banco.linhaExtenso2, banco.colunaExtenso2 + deslocamento, extenso.linha2);
    impressora.Imp(banco.linhaNominal, banco.colunaNominal + deslocamento, nominal);
    impressora.Imp(banco.linhaData, banco.colunaData + deslocamento,
                   cheque.cidade + QStringLiteral(", ") + data.left(2) + QStringLiteral("    ")
                       + MesPorExtenso(cheque.data.month()));
    impressora.Imp(banco.linhaAno, banco.colunaAno + deslocamento, data.mid(6, 4));
}

// Walks the places of a printed row: the k-th item of a row, a new page
// before the first item of every row after the first.
class Fileira {
public:
    // At least one place per row: with 0 the wrap in proximo() would never happen, and the shift
    // would grow without a new page.
    Fileira(kf::report::TextPrinter& impressora, int porFileira)
        : impressora_(impressora), porFileira_(qMax(porFileira, 1)) {}
    // The place of the next item, starting a page when the last row is full.
    int proximo()
    {
        // The page is started by the next item, not by the one that fills the row, so a full last
        // row leaves no blank page behind. With three per row the places are 0, 1, 2, then a new
        // page and 0 again.
        if (lugar_ == 0 && usados_ > 0)
            impressora_.Novapagina();
        const int atual = lugar_;
        lugar_ = (lugar_ + 1 == porFileira_) ? 0 : lugar_ + 1;
        ++usados_;
        return atual;
    }

private:
    kf::report::TextPrinter& impressora_;
    int porFileira_;
    int lugar_ = 0;
    int usados_ = 0;
};

} // namespace

void imprimeFaces(kf::report::TextPrinter& impressora, const GeometriaBanco& banco, const std::vector<FaceCheque>& cheques)
{
    // A new Fileira starts at place 0 without a page break, so the first cheque goes on the page
    // the job is already at.
    Fileira fileira(impressora, banco.quantidadeCheques);
    for (const FaceCheque& cheque : cheques)
        imprimeFace(impressora, banco, cheque, fileira.proximo() * banco.largura);
}

QString textoVerso(const std::vector<TituloVerso>& titulos)
{
    QStringList itens;
    for (const TituloVerso& titulo : titulos) {
        const QString banco = titulo.numeroTituloBanco.trimmed();
        // "." and "-" stand for a missing bank number and are compared after trimming, so " - "
        // counts too.
        const bool semNumeroBanco = banco == QLatin1String(".") || banco == QLatin1String("-");
        itens << titulo.especie.trimmed() + QLatin1Char('-') + (semNumeroBanco ? titulo.numeroTitulo.trimmed() : banco);
    }
    return itens.join(QStringLiteral(", "));
}

void imprimeVersos(kf::report::TextPrinter& impressora, const GeometriaBanco& banco,
                   const std::vector<std::vector<TituloVerso>>& cheques)
{
    static const QString kCabeca = QStringLiteral("Este cheque destina-se ao pagamento de: ");
    Fileira fileira(impressora, banco.quantidadeCheques);
    for (const auto& titulos : cheques) {
        // This test must come before proximo(), which would otherwise use up a place and perhaps
        // start a page for a cheque that prints nothing.
        if (titulos.empty())
            continue;
        const QString texto = textoVerso(titulos);
        const int coluna = fileira.proximo() * banco.largura + 5;
        impressora.Imp(banco.linhaExtenso1, coluna, kCabeca);
        // The heading is 40 characters long, so column 41 leaves one blank before the text.
        impressora.Imp(banco.linhaExtenso1, coluna + 41, texto.left(20));
        for (int linha = 1; linha <= 5 && texto.size() > 20 + (linha - 1) * 60; ++linha)
            impressora.Imp(banco.linhaExtenso1 + linha, coluna, texto.mid(20 + (linha - 1) * 60, 60));
    }
}

namespace {

QString brancos(int n) { return QString(n, QLatin1Char(' ')); }

// Writes exactly 12 lines, a count the padding in copiaDeUmCheque relies on.
void cabecaCopia(QStringList& saida, const CopiaCheque& cheque, int copia)
{
    saida << brancos(46) + QStringLiteral("Copia: %1/1").arg(copia);
    saida << brancos(12) + cheque.nomeBanco.left(40);
    saida << brancos(12) + cheque.agencia + brancos(44) + ddmmyyyy(cheque.data);
    saida << QString() << QString();
    saida << brancos(8) + cheque.documento.rightJustified(10) + brancos(30) + formataValor(cheque.centavos);
    saida << QString();
    const QString extenso = extensoMaiusculo(cheque.centavos);
    saida << brancos(7) + extenso.left(65);
    // Short words leave only the indent here, but the line is still written, so the header keeps
    // its height.
    saida << brancos(7) + extenso.mid(65, 100);
    saida << QString();
    saida << brancos(29) + cheque.nominal.left(45);
    saida << brancos(5) + QString(69, QLatin1Char('='));
}

// Writes 13 lines, which the padding of the last page counts on. `pagina` is 2 or more, as the
// first page has its own header.
void cabecaContinuacao(QStringList& saida, const CopiaCheque& cheque, int copia, int pagina)
{
    saida << QStringLiteral("       CONTINUACAO DA COPIA ANTERIOR         Copia: %1/%2").arg(copia).arg(pagina);
    saida << brancos(12) + cheque.nomeBanco.left(40);
    saida << brancos(12) + cheque.agencia + brancos(44) + ddmmyyyy(cheque.data);
    for (int i = 0; i < 8; ++i)
        saida << QString();
    saida << brancos(29) + cheque.nominal.left(45);
    saida << brancos(5) + QString(69, QLatin1Char('='));
}

void vazias(QStringList& saida, int n)
{
    for (int i = 0; i < n; ++i)
        saida << QString();
}

QString linhaTitulo(const LinhaCopia& linha)
{
    // rightJustified pads but does not cut, so a longer kind or number pushes the rest to the
    // right. The description goes in as it comes: the amounts line up only if descriptions have
    // equal length.
    return brancos(3) + linha.especie.rightJustified(5) + QLatin1Char(' ') + linha.numero.rightJustified(8)
        + QLatin1Char(' ') + linha.descricao + QLatin1Char(' ') + formataValor(linha.valorLiquido).rightJustified(12);
}

void copiaDeUmCheque(QStringList& saida, const CopiaCheque& cheque, int copia)
{
    cabecaCopia(saida, cheque, copia);
    const int total = static_cast<int>(cheque.linhas.size());
    // This is the limit of kTitulosPorPagina written as a number, so the two must change together:
    // 14 titles still fit on one page.
    if (total < 15) {
        for (const LinhaCopia& linha : cheque.linhas)
            saida << linhaTitulo(linha);
        // The 12 header lines, the titles and this padding make 34 lines: 12 + 5 + 17 for five
        // titles.
        vazias(saida, 22 - total);
        return;
    }
    int pagina = 1;
    int naPagina = 0;
    for (int i = 0; i < total; ++i) {
        // Tested before a title is written, so a continuation starts only when another title
        // follows: 28 titles take two pages, 30 take three with two titles on the last.
        if (naPagina == kTitulosPorPagina) {
            vazias(saida, 4);
            saida << QStringLiteral("       CONTINUA NA PROXIMA COPIA");
            vazias(saida, 3);
            cabecaContinuacao(saida, cheque, copia, ++pagina);
            naPagina = 0;
        }
        saida << linhaTitulo(cheque.linhas[static_cast<size_t>(i)]);
        ++naPagina;
    }
    // Brings the last page to 34 lines as well: 13 of header, the titles on it and the rest blank.
    vazias(saida, 21 - naPagina);
}

} // namespace

QStringList linhasCopia(const std::vector<CopiaCheque>& cheques, int primeiraCopia)
{
    QStringList saida;
    // Starts one below because the number is raised only when a cheque is really written. From 5,
    // with the second of three cheques empty, the copies are numbered 5 and 6.
    int copia = primeiraCopia - 1;
    for (const CopiaCheque& cheque : cheques) {
        if (cheque.linhas.empty())
            continue;
        copiaDeUmCheque(saida, cheque, ++copia);
    }
    return saida;
}

QByteArray bytesCopia(const std::vector<CopiaCheque>& cheques, int primeiraCopia)
{
    QByteArray bytes;
    for (const QString& linha : linhasCopia(cheques, primeiraCopia)) {
        bytes += kf::fixedwidth::encodeWindows1252(linha);
        bytes += "\r\n";
    }
    return bytes;
}

qint64 proximoNumeroCheque(const QStringList& documentos)
{
    qint64 maior = 0;
    for (const QString& documento : documentos) {
        bool numero = false;
        // Leading zeros and outer spaces are accepted, and text that does not convert is passed
        // over. "000120", "A-7" and " 98 " give 121. Negative numbers never exceed the starting 0.
        const qint64 valor = documento.trimmed().toLongLong(&numero);
        if (numero && valor > maior)
            maior = valor;
    }
    return maior + 1;
}

} // namespace kf::payables::cheques
