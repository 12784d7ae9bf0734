// The run of the CNAB 240 return readers with a bank's rules (see
// retorno_banco.h).
#include "payment_return/retorno_banco.h"

#include "core/app/errors.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/fixedwidth/line_source.h"
#include "core/util/conversion_error.h"
#include "host/host_windows.h"


namespace kf::payment_return::banco {

using comum::bruto;
using comum::Posicoes;

// Compares against the first quantas slots only, so a slot the bank's rules left unread cannot
// match, not even when an empty code is asked for.
bool Ocorrencias::tem(QLatin1StringView codigo) const
{
    for (int i = 0; i < quantas; ++i)
        if (codigos[size_t(i)] == codigo)
            return true;
    return false;
}

namespace {

// 1-based first and last column within the batch header (record type 1), where the service type is
// read.
constexpr Posicoes kTipoServico{10, 11};

// A taken record and what the first reading found.
struct Registro {
    int linha = 0;
    // Counts taken records, found or not, so the IDs written to the table can have gaps.
    int id = 0;
    const SegmentoBanco* segmento = nullptr;
    QByteArrayView bytes;
    QByteArrayView formaPagamento;
    QByteArrayView tipoServico;
    bool transferencia = false;
    Chave chave;
};

// Null means the line is passed over: it is not a detail record, its letter is blank, or the
// bank's table has no row for that letter.
const SegmentoBanco* segmentoTomado(QByteArrayView linha, const RegrasBanco& regras)
{
    if (bruto(linha, comum::kTipoRegistro) != "3")
        return nullptr;
    const QByteArrayView letra = bruto(linha, comum::kSegmento);
    if (letra.size() != 1)
        return nullptr;
    for (const SegmentoBanco& s : regras.segmentos) {
        if (s.campos.letra != letra.front())
            continue;
        // Under this rule a "J" record marked "52" is dropped only when position 15 is also blank;
        // with something in position 15 it is read as an ordinary "J".
        if (s.campos.letra == 'J' && regras.perfil.registro52 == Registro52::BrancoE52
            && bruto(linha, comum::kRegistro52) == "52" && bruto(linha, comum::kPosicao15).isEmpty())
            return nullptr;
        return &s;
    }
    return nullptr;
}

// Takes the detail records in file order and gives each the batch data in force at that point. n
// is the line count from contaLinhas over the same bytes.
std::vector<Registro> leRegistros(QByteArrayView bytes, int n, const RegrasBanco& regras)
{
    std::vector<Registro> registros;
    fixedwidth::LineSource fonte(bytes);
    fonte.next(); // the file header
    QByteArrayView forma, servico;
    int tomados = 0;
    while (tomados < n - 2 && fonte.next()) {
        const QByteArrayView linha = fonte.line();
        // A batch header's values hold for the details after it until the next batch header
        // replaces them.
        if (bruto(linha, comum::kTipoRegistro) == "1") {
            forma = bruto(linha, comum::kFormaPagamento);
            servico = bruto(linha, kTipoServico);
        }
        const SegmentoBanco* s = segmentoTomado(linha, regras);
        if (!s)
            continue;
        ++tomados;
        // The isEmpty test matters: for a bank without transfers, a blank service type would
        // otherwise equal the empty rule and turn the record into a transfer.
        const bool transferencia = !regras.servicoTransferencia.isEmpty() && servico == regras.servicoTransferencia;
        const Posicoes chave = transferencia ? regras.chaveTransferencia : s->campos.documento;
        registros.push_back({fonte.number(), tomados, s, linha, forma, servico, transferencia,
                             chaveDoDocumento(bruto(linha, chave), regras.perfil)});
    }
    // Trailers may remain after the limit, but a record that would have been taken means the file
    // was cut short.
    while (fonte.next())
        if (segmentoTomado(fonte.line(), regras))
            comum::arquivoIncompleto(fonte.number());
    return registros;
}

struct Achados {
    std::map<qint64, comum::Item> itens;
    std::map<qint64, comum::Transferencia> transferencias;
};

// The batch's service type decides which table a key is looked up in, not the kind stored in the
// key. encontrado and escreveLinha must split the records the same way.
Achados localiza(const std::vector<Registro>& registros, const RegrasBanco& regras)
{
    std::vector<qint64> itens, transferencias;
    for (const Registro& r : registros) {
        if (r.chave.tipo == Chave::Tipo::Nenhuma)
            continue;
        (r.transferencia ? transferencias : itens).push_back(r.chave.numero);
    }
    return {comum::localizaItens(itens, regras.perfil), comum::localizaTransferencias(transferencias, regras.perfil)};
}

// True guarantees that the map escreveLinha reads holds the key, so its at() does not throw.
bool encontrado(const Registro& r, const Achados& achados)
{
    if (r.chave.tipo == Chave::Tipo::Nenhuma)
        return false;
    return r.transferencia ? achados.transferencias.count(r.chave.numero) > 0 : achados.itens.count(r.chave.numero) > 0;
}

// regras.ocorrencias must not exceed the five slots of codigos.
Ocorrencias ocorrenciasDe(QByteArrayView linha, const RegrasBanco& regras)
{
    Ocorrencias oc;
    oc.quantas = regras.ocorrencias;
    for (int i = 0; i < oc.quantas; ++i)
        oc.codigos[size_t(i)] = comum::texto(linha, comum::kOcorrencias[i]);
    return oc;
}

// A whole part and two cent digits, or the cents field itself.
qint64 valorDe(QByteArrayView linha, Posicoes valor, Posicoes centavos)
{
    // Without a cents field the amount column already holds cents and is returned unchanged.
    if (!centavos.existe())
        return comum::centavosDe(linha, valor);
    // Read untrimmed so that both columns must be digits: " 5" is refused rather than taken as 5
    // cents.
    const QByteArrayView c = fixedwidth::columns(linha, centavos.primeira, centavos.ultima);
    if (c.size() != 2 || !comum::soDigitosEm(c))
        throw ConversionError::notAnInteger(fixedwidth::decodeWindows1252(c));
    // A whole part of 1234 with cents "56" gives 1234 * 100 + 56 = 123456.
    return comum::centavosDe(linha, valor) * 100 + c.toByteArray().toInt();
}

void aplicaSituacao(LinhaRetorno& l, QByteArrayView d, const Ocorrencias& oc, const RegrasBanco& regras, Estado& estado)
{
    // A zero date means nothing was decided yet: the row gets neither SITUACAO nor DATA_PAGAMENTO,
    // and the bank's situacao step is not asked.
    if (d == "00000000")
        return;
    // Asked before the date is parsed, because a rejected row may carry an unusable date. The step
    // may also change estado, which conclui reads later.
    const Situacao s = regras.situacao(oc, estado);
    if (s == Situacao::Rejeitado) {
        l.texto("SITUACAO", QStringLiteral("REJEITADO"));
        l.data("DATA_PAGAMENTO", {});
        return;
    }
    const QDate data = comum::dataDe(d);
    if (!data.isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(fixedwidth::decodeWindows1252(d)));
    l.texto("SITUACAO", QStringLiteral("OK"));
    l.data("DATA_PAGAMENTO", data);
    // A scheduling is never posted as a payment.
    if (s == Situacao::Agendado)
        l.inteiro("AGENDAMENTO", 1);
}

// Call only for a record encontrado accepted. A conversion error leaves before grava is reached.
void escreveLinha(db::Dataset& tabela, const Registro& r, const Ocorrencias& oc, const Achados& achados,
                  const RegrasBanco& regras, Estado& estado)
{
    const QByteArrayView linha = r.bytes;
    const SegmentoBanco& s = *r.segmento;
    LinhaRetorno l(tabela);
    l.inteiro("ID", r.id);
    comum::escreveDadosBancarios(l, linha, s.campos, regras.bancoComConta);
    l.texto("NUMERO_PAGAMENTO", comum::numeroPagamento(bruto(linha, s.campos.documento), regras.perfil));
    const bool comServico = !regras.servicoTransferencia.isEmpty();
    l.texto("TIPO", r.transferencia ? QStringLiteral("T") : QStringLiteral("D"));
    // Where the segment has no separate document amount, both value columns show the amount paid.
    const Posicoes documento = s.valorDocumento.existe() ? s.valorDocumento : s.campos.valor;
    l.centavos("VALOR_DOCUMENTO", valorDe(linha, documento, s.centavos));
    l.centavos("VALOR_PAGAMENTO", valorDe(linha, s.campos.valor, s.centavos));
    l.texto("TIPO_DOCUMENTO",
            comServico ? fixedwidth::decodeWindows1252(r.tipoServico) : QStringLiteral("00"));
    l.texto("FORMA_PAGAMENTO", fixedwidth::decodeWindows1252(r.formaPagamento));
    for (int i = 0; i < oc.quantas; ++i)
        l.texto(comum::kColunasOcorrencia[i], oc.codigos[size_t(i)]);
    if (r.transferencia) {
        l.inteiro("NUMERO_TITULO", r.chave.numero);
        l.inteiro("ID_TITULO_PAGAR_MODALIDADE", 0);
    } else {
        // The title number comes from the database row; the file only carries the payment item's
        // key.
        const comum::Item& item = achados.itens.at(r.chave.numero);
        l.inteiro("NUMERO_TITULO", item.titulo);
        l.texto("ID_TITULO_PAGAR_MODALIDADE", item.modalidade);
    }
    // An unreadable due date is passed on as an invalid date and does not stop the run, unlike the
    // payment date of an "OK" row.
    l.data("DATA_VENCIMENTO", comum::dataDe(bruto(linha, s.campos.vencimento)));
    aplicaSituacao(l, bruto(linha, s.campos.pagamento), oc, regras, estado);
    const QByteArrayView banco = bruto(linha, comum::kCodigoBanco);
    if (!comum::soDigitosEm(banco))
        throw ConversionError::notAnInteger(fixedwidth::decodeWindows1252(banco));
    l.texto("CODIGO_BANCO", QString::fromLatin1(banco));
    l.grava();
}

// Judging comes before the lookup test so that estado also reflects records that get no row.
void preencheTabela(TF_Processar_Retorno& form, const std::vector<Registro>& registros, const Achados& achados,
                    const RegrasBanco& regras, Estado& estado)
{
    for (const Registro& r : registros) {
        const Ocorrencias oc = ocorrenciasDe(r.bytes, regras);
        if (regras.julga)
            regras.julga(form, oc, estado);
        if (!encontrado(r, achados))
            continue;
        try {
            escreveLinha(form.Q_Retorno, r, oc, achados, regras, estado);
        } catch (const ConversionError& e) {
            // The row code does not know its position in the file, so the line number is added
            // here.
            throw ConversionError(comum::linhaErro(r.linha, e.message()));
        }
    }
}

// An empty file gives an empty view, which the bank's header step then receives.
QByteArrayView primeiraLinha(QByteArrayView bytes)
{
    fixedwidth::LineSource fonte(bytes);
    return fonte.next() ? fonte.line() : QByteArrayView();
}

} // namespace

// The order matters: the header step can refuse the file before any lookup or row, and bytes must
// stay alive until the rows are written because the records only view it.
void processaRetornoBanco(TF_Processar_Retorno** formRetorno, const RegrasBanco& regras)
{
    TF_Processar_Retorno& form = **formRetorno;
    // Disabled while the run works: a run that stops or refuses leaves it so.
    form.b_processa.Enabled = false;
    if (regras.inicia)
        regras.inicia(form);
    comum::esvaziaTabela(form);
    const QByteArray bytes = comum::leArquivo(form);
    const int n = comum::contaLinhas(bytes);
    form.Repaint();
    Estado estado;
    if (regras.cabecalho)
        regras.cabecalho(form, primeiraLinha(bytes), estado);
    const std::vector<Registro> registros = leRegistros(bytes, n, regras);
    const Achados achados = localiza(registros, regras);
    preencheTabela(form, registros, achados, regras, estado);
    form.Q_Retorno.First();
    // Nothing in this function enables b_processa again, so that is left to the bank's step.
    // conclui is called without a null test.
    regras.conclui(form, estado);
}

// Needs no form or database, but throws the same errors for an overlong line or an incomplete
// file.
int registrosTomadosBanco(QByteArrayView bytes, const RegrasBanco& regras)
{
    return int(leRegistros(bytes, comum::contaLinhas(bytes), regras).size());
}

} // namespace kf::payment_return::banco
