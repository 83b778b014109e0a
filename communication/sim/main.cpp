// tessaro-printer-sim: a stand-in printer for trying Tessaro without one.
#include <comsim/PrinterSim.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

// Options are turned into a PrinterSim, which is seeded, given its faults and only then started,
// so the first client to connect already meets the seeded state and the injected faults. After
// that, the Qt event loop on this thread handles control lines from standard input, while the
// simulator serves the network on its own thread. Bad addresses, seeds, fault rules or a failed
// start each print to stderr and end the program with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaro-printer-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated colour printer for Tessaro."));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 0: any free port)."), QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Printer name."), QStringLiteral("name"), QStringLiteral("Tessaro Sim"));
    const QCommandLineOption storage(QStringLiteral("storage"), QStringLiteral("Folder that receives completed uploads."), QStringLiteral("folder"));
    const QCommandLineOption capacity(QStringLiteral("capacity-mib"), QStringLiteral("Printer storage in MiB (default 1024)."), QStringLiteral("mib"), QStringLiteral("1024"));
    const QCommandLineOption discovery(QStringLiteral("discovery"), QStringLiteral("Answer discovery on UDP ports 23232 and 45454."));
    const QCommandLineOption discoveryAddress(QStringLiteral("discovery-address"), QStringLiteral("Address the discovery sockets bind (default any)."), QStringLiteral("address"), QStringLiteral("0.0.0.0"));
    const QCommandLineOption multicast(QStringLiteral("multicast"), QStringLiteral("Also send discovery answers to 239.255.43.21:23235."));
    const QCommandLineOption answerPort(QStringLiteral("answer-port"), QStringLiteral("Port named in discovery answers (default: the TCP port)."), QStringLiteral("port"), QStringLiteral("-1"));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("Inject a fault: kind[:command[:param[:times]]]."), QStringLiteral("rule"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("JSON file with the printer's identity, jobs, inks, usage and options."), QStringLiteral("file"));
    parser.addOptions({listen, port, name, storage, capacity, discovery, discoveryAddress, multicast, answerPort, fault, seed});
    // The description is set a second time, now read back and extended, so the first text stays as
    // the opening line of the help.
    parser.setApplicationDescription(parser.applicationDescription()
                                     + QStringLiteral("\n\nControl lines on standard input:\n"
                                                      "  status N      print status (-1 standby, 0 printing, 1 paused, 3 finished)\n"
                                                      "  flags N       or N into the change flags of the next status\n"
                                                      "  ink BOX G     current weight of ink box BOX (its place in the list)\n"
                                                      "  layers N      printed layers of the running job\n"
                                                      "  drop          close every connection\n"
                                                      "  fault RULE    inject a fault, as --fault does\n"
                                                      "  release       send the answers the hold fault keeps back\n"
                                                      "  state         print the state and every request so far as one line\n"
                                                      "Each line is answered with one line: ok, error, or the state."));
    // process() itself ends the program for --help and for unknown options, so the code below runs
    // only with a command line the parser accepted.
    parser.process(app);

    comsim::PrinterSim::Options options;
    options.address = QHostAddress(parser.value(listen));
    options.port = quint16(parser.value(port).toUInt());
    options.name = parser.value(name);
    options.storageDir = parser.value(storage);
    // MiB become bytes by shifting 20 bits: the default 1024 gives 1073741824.
    options.storageBytes = parser.value(capacity).toLongLong() << 20;
    options.discovery = parser.isSet(discovery);
    options.discoveryAddress = QHostAddress(parser.value(discoveryAddress));
    options.multicastAnswers = parser.isSet(multicast);
    options.answerPort = parser.value(answerPort).toInt();
    // QHostAddress is null when the text is not a numeric address, so a host name such as
    // "localhost" ends here too.
    if (options.address.isNull() || options.discoveryAddress.isNull()) {
        std::fprintf(stderr, "tessaro-printer-sim: not an IP address\n");
        return 1;
    }
    // Declared after the application object, so it is destroyed first, and its destructor can
    // still hand work to the simulator thread.
    comsim::PrinterSim sim(options);
    if (parser.isSet(seed)) {
        QString error;
        if (!sim.loadSeedFile(parser.value(seed), &error)) {
            std::fprintf(stderr, "tessaro-printer-sim: %s\n", qPrintable(error));
            return 1;
        }
    }
    // The option may be repeated. Order matters, because an earlier rule that matches a command is
    // used before a later one.
    for (const QString& text : parser.values(fault)) {
        comsim::FaultRule rule;
        if (!comsim::parseFaultRule(text, rule)) {
            std::fprintf(stderr, "tessaro-printer-sim: bad fault rule '%s'\n", qPrintable(text));
            return 1;
        }
        sim.injectFault(rule);
    }
    if (!sim.start()) {
        std::fprintf(stderr, "tessaro-printer-sim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    // With port 0 the number is known only after start(), so this line is how a calling script
    // learns it. The flush is needed because stdout to a pipe is block buffered.
    std::printf("listening %s:%u\n", qPrintable(options.address.toString()), unsigned(sim.port()));
    std::fflush(stdout);

    // Bytes of a line that has not ended yet wait here between reads.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // The lambda holds references to locals of main, which stay valid because exec() runs inside
    // main.
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // At end of input the descriptor stays readable, so an enabled notifier would fire
            // without pause.
            input.setEnabled(false);  // end of input: keep serving the network
            return;
        }
        pending.append(buffer, int(got));
        // One read may bring several lines or part of one: "drop\nsta" runs "drop" and leaves
        // "sta" until the rest arrives.
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            bool ok = false;
            const QByteArray answer = sim.control(line, &ok);
            // A command that succeeds without output prints "ok", so each non-empty line gets
            // exactly one line back and a script can work in lockstep.
            std::printf("%s\n", !ok ? "error" : answer.isEmpty() ? "ok" : answer.constData());
            std::fflush(stdout);
        }
    });
    return app.exec();
}
