// Loopback POP3 and SMTP servers: a command loop with replaceable, shaped replies.
#include "tests/net/servers/mail_servers_test_support.h"

#include <algorithm>

namespace net_test {

namespace {

// A client that stays silent this long is dropped.
constexpr int kCommandTimeOutMs = 30000;

// Folds only ASCII a to z and returns a changed copy, so "quit" becomes "QUIT" and matches both
// the upper-case reply table keys and the verbs Answer compares.
std::string UpperCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

} // namespace

MailServer::MailServer(std::string greeting) : m_greeting(std::move(greeting))
{
}

MailServer::~MailServer()
{
    // Stop joins every connection thread before the greeting, reply table, shape and command
    // record go; while those threads run they read these members under m_mutex.
    Stop();
}

void MailServer::SetReply(const std::string& verb, const std::string& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A later call for the same verb overwrites the earlier one. Serve looks the table up once per
    // command line, so the change also reaches connections that are already open.
    m_replies[verb] = reply;
}

void MailServer::SetGreeting(const std::string& greeting)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_greeting = greeting;
}

void MailServer::SetShape(ReplyShape shape)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shape = shape;
}

std::vector<std::string> MailServer::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> commands;
    // Appends the per-connection lists in index order, so each connection's lines stay together
    // however its thread was scheduled.
    for (const std::vector<std::string>& lines : m_commandsByConnection)
        commands.insert(commands.end(), lines.begin(), lines.end());
    return commands;
}

bool MailServer::WaitUntilAnswered(int count, int timeoutMs) const
{
    // m_answered rises only after Say has returned, so every counted reply has been through
    // SendAll or was empty.
    return PollUntil([this, count] { return m_answered.load() >= count; }, timeoutMs);
}

void MailServer::Say(SOCKET connection, const std::string& reply) const
{
    // The shape is copied under the lock so the test thread may call SetShape while a reply is
    // being sent.
    ReplyShape shape;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        shape = m_shape;
    }
    // An empty reply sends nothing; this is how SetReply with "" silences a verb. A stop during
    // the delay also drops the whole reply.
    if (reply.empty() || !PauseUnlessStopped(shape.delayMs))
        return;
    // A pieces value below 1 counts as 1, which avoids dividing by zero.
    size_t pieces = static_cast<size_t>(std::max(shape.pieces, 1));
    // Rounds up: a 10-byte reply in 3 pieces gives 4-byte pieces sent as 4, 4 and 2.
    size_t pieceBytes = (reply.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < reply.size();) {
        // The gap falls only between pieces, never before the first one.
        if (at > 0 && !PauseUnlessStopped(shape.gapMs))
            return;
        size_t length = std::min(pieceBytes, reply.size() - at);
        // Line mode ignores `pieces`: each piece runs through the next CRLF, or to the end. EHLO's
        // three-line reply therefore leaves as three sends.
        if (shape.linePerPiece) {
            size_t lineEnd = reply.find("\r\n", at);
            length = lineEnd == std::string::npos ? reply.size() - at : lineEnd + 2 - at;
        }
        SendAll(connection, reply.data() + at, length);
        at += length;
    }
}

void MailServer::Serve(SOCKET connection, int index)
{
    std::string greeting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        greeting = m_greeting;
    }
    // The greeting goes through Say like every reply, so it is shaped, and an empty greeting sends
    // nothing.
    Say(connection, greeting);
    std::string pending;
    bool quit = false;
    // The loop ends on QUIT, after 30 s without a line end, on the peer's close, or on stop. Bytes
    // after the first line end stay in `pending` for the inner loop.
    while (!quit && ReadUntilText(connection, "\r\n", pending, kCommandTimeOutMs)) {
        // One command line at a time; what follows it stays pending.
        while (!quit) {
            size_t end = pending.find("\r\n");
            if (end == std::string::npos)
                break;
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 2);
            // The verb is the text before the first space. The argument is everything after that
            // space, with its case kept: "user Alice" gives USER and "Alice".
            size_t blank = line.find(' ');
            std::string verb = UpperCase(line.substr(0, blank));
            std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
            std::string reply;
            bool replaced = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Connections are numbered from 0 and may reach this point out of order, so the
                // record grows to index+1 before this line is stored.
                if (m_commandsByConnection.size() <= static_cast<size_t>(index))
                    m_commandsByConnection.resize(static_cast<size_t>(index) + 1);
                m_commandsByConnection[static_cast<size_t>(index)].push_back(line);
                auto found = m_replies.find(verb);
                if (found != m_replies.end()) {
                    reply = found->second;
                    replaced = true;
                }
            }
            // A replaced QUIT still ends the session. A replaced verb never reaches Answer, so
            // Answer's state (the POP3 user flag) stays as it was.
            if (replaced)
                quit = verb == "QUIT";
            else
                reply = Answer(connection, verb, argument, pending, quit);
            Say(connection, reply);
            ++m_answered;
        }
    }
    // Closes on every way out of the loop, whether after QUIT, a time-out, the peer's close or a
    // stop.
    closesocket(connection);
}

Pop3Server::Pop3Server(std::string user, std::string password)
    : MailServer("+OK POP3 server ready\r\n"), m_user(std::move(user)), m_password(std::move(password))
{
}

Pop3Server::~Pop3Server()
{
    Stop();
}

void Pop3Server::SetMailbox(std::vector<std::string> messages)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages = std::move(messages);
}

std::string Pop3Server::Answer(SOCKET, const std::string& verb, const std::string& argument, std::string&, bool& quit)
{
    // Held for the whole answer because SetMailbox may run on the test thread. Serve has already
    // released the lock before it calls Answer.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (verb == "USER") {
        // Each USER sets the flag anew, so a wrong user after a right one clears it.
        m_userAccepted = argument == m_user;
        return m_userAccepted ? "+OK user accepted\r\n" : "-ERR unknown user\r\n";
    }
    if (verb == "PASS")
        return m_userAccepted && argument == m_password ? "+OK logged on\r\n" : "-ERR wrong password\r\n";
    if (verb == "STAT") {
        // Counts messages and sums their sizes: mailboxes of 10 and 25 bytes give "+OK 2 35".
        size_t octets = 0;
        for (const std::string& message : m_messages)
            octets += message.size();
        return "+OK " + std::to_string(m_messages.size()) + " " + std::to_string(octets) + "\r\n";
    }
    if (verb == "QUIT") {
        quit = true;
        return "+OK bye\r\n";
    }
    return "-ERR unknown command\r\n";
}

SmtpServer::SmtpServer() : MailServer("220 localhost SMTP ready\r\n")
{
}

SmtpServer::~SmtpServer()
{
    Stop();
}

std::vector<std::string> SmtpServer::Messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::string SmtpServer::Answer(SOCKET connection, const std::string& verb, const std::string&, std::string& pending,
                               bool& quit)
{
    if (verb == "HELO")
        return "250 localhost\r\n";
    if (verb == "EHLO")
        return "250-localhost\r\n250-SIZE 1048576\r\n250 HELP\r\n";
    if (verb == "MAIL" || verb == "RCPT" || verb == "RSET" || verb == "NOOP")
        return "250 OK\r\n";
    if (verb == "DATA") {
        // The 354 line is said here, shaped but not counted in m_answered. A table reply for DATA
        // skips Answer, so no body is read and the body lines are then taken as commands.
        Say(connection, "354 End data with <CR><LF>.<CR><LF>\r\n");
        // The body may already be pending when the client sent it right behind DATA.
        size_t end = pending.find("\r\n.\r\n");
        if (end == std::string::npos) {
            if (!ReadUntilText(connection, "\r\n.\r\n", pending, kCommandTimeOutMs))
                return std::string();
            end = pending.find("\r\n.\r\n");
        }
        // The lock is taken only after the read above, which may wait up to 30 s.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Keeps the body through the CRLF that comes before the dot line: "Hi\r\n.\r\n" stores
        // "Hi\r\n", with the text kept as sent.
        m_messages.push_back(pending.substr(0, end + 2));
        // Removes the body and its 5-byte terminator; any command sent after it stays pending.
        pending.erase(0, end + 5);
        return "250 OK queued\r\n";
    }
    if (verb == "QUIT") {
        quit = true;
        return "221 Bye\r\n";
    }
    return "502 Command not implemented\r\n";
}

} // namespace net_test
