using System;
using System.Diagnostics;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;

/// A running program whose output is read. It is stopped when disposed.
sealed class Program : IDisposable
{
    readonly Process m_process;

    public Program(string name, params string[] arguments)
    {
        m_process = Process.Start(new ProcessStartInfo(name, $"\"{string.Join("\" \"", arguments)}\"")
        {
            UseShellExecute = false,
            RedirectStandardOutput = true,
            StandardOutputEncoding = Encoding.UTF8,
            EnvironmentVariables = { ["LC_ALL"] = "C.UTF-8" },
        });
    }

    public StreamReader Output => m_process.StandardOutput;

    public int ExitCode()
    {
        m_process.WaitForExit();
        return m_process.ExitCode;
    }

    public void Dispose()
    {
        if (!m_process.HasExited)
            m_process.Kill();
        m_process.Dispose();
    }
}

/// An HTTP server on loopback that the test drives step by step, so that it can act while a call is waiting.
sealed class SteppedServer : IDisposable
{
    const int kPatienceMs = 60000;

    readonly TcpListener m_listener = new TcpListener(IPAddress.Loopback, 0);
    Socket m_connection;

    public SteppedServer()
    {
        m_listener.Start();
    }

    public int Port => ((IPEndPoint)m_listener.LocalEndpoint).Port;

    /// Accepts a connection and reads until the text has come.
    public void AwaitRequest(string ending = "\r\n\r\n")
    {
        Expect.That(m_listener.Server.Poll(kPatienceMs * 1000, SelectMode.SelectRead), "no client came");
        m_connection = m_listener.AcceptSocket();
        m_connection.ReceiveTimeout = kPatienceMs;
        var buffer = new byte[4096];
        for (string request = ""; !request.Contains(ending);)
        {
            int size = m_connection.Receive(buffer);
            Expect.That(size > 0, "the client left");
            request += Encoding.ASCII.GetString(buffer, 0, size);
        }
    }

    /// Leaves the connection open.
    public void Answer(string body) =>
        m_connection.Send(Encoding.UTF8.GetBytes(
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n" +
            $"Content-Length: {Encoding.UTF8.GetByteCount(body)}\r\n\r\n{body}"));

    public bool ClientHasLeft(int waitMs = kPatienceMs) =>
        m_connection.Poll(waitMs * 1000, SelectMode.SelectRead) && m_connection.Available == 0;

    public void Dispose()
    {
        m_connection?.Close();
        m_listener.Stop();
    }
}
