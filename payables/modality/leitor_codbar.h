// The serial bar-code reader of the payment-modality window: the port set by
// the station's peripheral parameters, each line the reader sends (cut at
// CR LF) put into the code edit of the tab on show, and the indicator labels.
// The window owns one `LeitorCodBar` and tells it how to reach the row and
// the edits; the tables say which edit takes a line and which label an
// indicator writes.
//
// Decisions a reader might question:
// - A line goes into the edit whole: an edit's typing limit (47 characters)
//   is lifted for it, so an over-long line reaches the code checks, which
//   refuse it, instead of being cut to something that may look valid. The
//   limit comes back as soon as the text fits in it again (the user
//   shortening it, a clear button, a shorter line); until then the text
//   cannot grow. The splitter's own limit (1,024 characters waiting for
//   CR LF) still applies.
// - Putting a line in runs no check; the checks run when the user leaves the
//   edit or presses Enter in it, as for a typed code.
// - Without a parameter row for the company and station the reader stays
//   off silently; any failure opening it gives one message and the window
//   goes on without the reader.
#pragma once

#include "core/serial/configuracao_porta.h"
#include "core/serial/pacote_dados.h"
#include "core/serial/porta_serial.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;

namespace kf::payables::modality {

// The code edit that takes a reader line for a row of bank `banco`,
// modality `modalidade`, with the bank's layout `leiaute` (LEIAUTE_PAGFOR);
// empty when the bank has no reader target (or no bank is chosen).
QString EditDoLeitorCodBar(std::optional<int> banco, const QString& modalidade, const QString& leiaute);

// "Atenção!" / "Informe o Banco da Modalidade para Ler o Codbar!", CR between.
QString MensagemLeitorSemBanco();
// The two-line message of a reader that could not be opened.
QString MensagemLeitorNaoAbriu();

// The indicator lights and the label each change handler writes.
struct IndicadorLeitor {
    const char* handler;
    std::array<const char*, 4> indicadores;  // unused slots nullptr
    const char* rotulo;
};
const std::array<IndicadorLeitor, 10>& IndicadoresLeitor();
// The label written when `indicador` changes; nullptr for an unknown name.
const char* RotuloDoIndicador(const QString& indicador);
// "Leitor CodBar ativado" / "Leitor CodBar desativado".
QString TextoIndicador(bool aceso);

// The bar-code reader's settings for a company and station: the form's
// settings changed by the station's row; nullopt without a row.
std::optional<serial::ConfiguracaoPorta> ConfiguracaoLeitorEstacao(int codigoEmpresa, const QString& estacao);

// What the reader reads of the window's modality row.
struct LinhaLeitor {
    std::optional<int> banco;  // CODIGO_BANCO_MODALIDADE
    QString modalidade;        // MODALIDADE_PAGAMENTO
    QString leiaute;           // the layout the window remembers for the row
};

class LeitorCodBar : public QObject {
    // No signals of its own: the splitter's Packet reaches a plain member.
public:
    explicit LeitorCodBar(QObject* parent = nullptr);

    serial::TComPort ComPortLeitor;
    serial::TComDataPacket ComDataPacketLeitor;

    // The row, or nullopt while the window has no modality table.
    std::function<std::optional<LinhaLeitor>()> Linha;
    // Puts a line into the named edit (the window finds it by object name).
    std::function<void(const QString& edit, const QString& texto)> Recebe;

    // Configures the port from the company's and station's row and opens it;
    // `portaNoLugar`, when given, replaces the row's port name (the host's
    // --porta), every other setting still the station's.
    void AbrirLeitorCodBar(const QString& portaNoLugar = {});
    // "&Leitor": the port set-up dialog; failures ignored, nothing written back.
    void B_LeitorClick(QWidget* parent = nullptr);
    // One line received.
    void ComDataPacketLeitorPacket(const QString& pacote);

private:
    void abre(const QString& portaNoLugar);
};

// Puts a reader line into an edit whole, lifting its typing limit while the
// text is longer than the limit.
void PoeLinhaLeitor(QLineEdit* edit, const QString& texto);

// Makes the indicator lights of the window's bank pages, each beside the code
// edit it serves, and the labels their change handlers write (captions as
// the window starts: "Leitor CodBar desativado" for lblCodBarBrd, "Leitor
// CodBar" for the others). Lights or labels the window has already are kept.
void MontaIndicadoresLeitor(QWidget* janela);

// The window's reader, owned by `janela`: lines go into the window's edit of
// the table's name (PoeLinhaLeitor), every indicator the window carries
// (TComLed by object name) shows the port and writes its label; then the
// reader is opened (AbrirLeitorCodBar). `linha` reads the modality row.
LeitorCodBar* AbreLeitorDaJanela(QWidget* janela, std::function<std::optional<LinhaLeitor>()> linha);

} // namespace kf::payables::modality
