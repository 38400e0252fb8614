using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Text.RegularExpressions;
using Velmora;

static class MembersTest
{
    const BindingFlags kOwn =
        BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly;

    static readonly Assembly s_assembly = typeof(Rss).Assembly;

    static readonly Dictionary<string, string> s_managedNames = new Dictionary<string, string>
    {
        ["void"] = "Void",
        ["bool"] = "Boolean",
        ["int"] = "Int32",
        ["std::string"] = "String",
        ["std::vector<std::string>"] = "ArrayList",
    };

    static IEnumerable<Type> OwningClasses => s_assembly.ExportedTypes.Where(typeof(IDisposable).IsAssignableFrom);

    /// The version of CHANGELOG.md's first "## X.Y.Z" heading.
    static string NewestReleaseInTheChangelog()
    {
        Match heading = Regex.Match(File.ReadAllText(Runner.InCheckout("CHANGELOG.md")), @"^## (\d+\.\d+\.\d+)$",
                                    RegexOptions.Multiline);
        Expect.That(heading.Success, "CHANGELOG.md names no release");
        return heading.Groups[1].Value;
    }

    public static void TheAssemblyHasItsNameAndShowsNoGlue()
    {
        Expect.Equal(s_assembly.GetName().Name, "VelmoraDN");
        Expect.Equal(s_assembly.GetName().Version, new Version(NewestReleaseInTheChangelog() + ".0"));
        Expect.Elements(s_assembly.GetReferencedAssemblies().Select(each => each.Name), new[] { "mscorlib" });

        Expect.Equal(OwningClasses.Count(type => type.BaseType == typeof(object) && type.Namespace == "Velmora"), 13);
        Expect.Elements(s_assembly.ExportedTypes.Except(OwningClasses).Select(type => type.FullName).OrderBy(n => n),
                        new[] { "Velmora.Service", "Velmora.ServiceHosts", "Velmora.VlMarshal" });
    }

    public static void EachClassHasTheMembersOfItsHeaderAndNoOthers()
    {
        int classes = 0;
        foreach (string path in Directory.GetFiles(Runner.InCheckout("include/velmora")))
        {
            Match found = Regex.Match(Regex.Replace(File.ReadAllText(path), "//.*", ""),
                                      @"class VELMORA_API (\w+) \{\s*public:(.*?)(private:|\};)",
                                      RegexOptions.Singleline);
            if (!found.Success)
                continue;
            ++classes;
            Type type = s_assembly.GetType("Velmora." + found.Groups[1], throwOnError: true);
            List<string> declared = DeclaredMembers(found.Groups[2].Value).ToList();
            if (type != typeof(ServiceHosts))
                declared.AddRange(new[] { "Void Release()", "Void Dispose()" });
            List<string> present = type.GetMethods(kOwn).Select(Signature).ToList();

            Expect.Elements(declared.Except(present).Select(member => $"{type} lacks {member}"), new string[0]);
            Expect.Elements(present.Except(declared).Select(member => $"{type} adds {member}"), new string[0]);
        }
        Expect.Equal(classes, 14);
    }

    public static void EachWritablePropertyKeepsItsValue()
    {
        var normalised = new[] { "SearchEngine", "Content", "EditUrl", "AlternateUrl" };
        foreach (Type type in OwningClasses)
        {
            foreach (PropertyInfo property in type.GetProperties().Where(each => each.CanWrite))
            {
                if (normalised.Contains(property.Name))
                    continue;
                object instance = Activator.CreateInstance(type);
                object value = property.PropertyType == typeof(bool)
                    ? !(bool)property.GetValue(instance)
                    : SampleOf(property.PropertyType);
                property.SetValue(instance, value);
                Expect.Equal(property.GetValue(instance), value, $"{type}.{property.Name}");
            }
        }
    }

    public static void AfterReleaseEveryMemberGivesItsFailureValue()
    {
        var failures = new object[] { null, false, 0, -1, "", DateTime.MinValue };
        foreach (Type type in OwningClasses)
        {
            object instance = Activator.CreateInstance(type);
            type.GetMethod("Release").Invoke(instance, null);
            // Twice, so that each getter also comes after its setter.
            foreach (MethodInfo method in type.GetMethods(kOwn).Concat(type.GetMethods(kOwn)))
            {
                object[] arguments = method.GetParameters().Select(each => SampleOf(each.ParameterType)).ToArray();
                object result = method.Invoke(instance, arguments);
                bool isEmptyDocument = (result as Rss)?.NumChannels == 0 || (result as Atom)?.NumEntries == 0;
                Expect.That(failures.Contains(result) || isEmptyDocument, $"{type}.{method.Name} gives <{result}>");
            }
        }
    }

    static object SampleOf(Type type)
    {
        var samples = new object[] { "café", 8080, true, new DateTime(2006, 3, 7, 14, 5, 9) };
        return samples.FirstOrDefault(type.IsInstanceOfType) ?? Activator.CreateInstance(type);
    }

    /// Constructors, destructors and operators have no plain name after a result type, and so are passed over.
    static IEnumerable<string> DeclaredMembers(string declarations) =>
        from Match member in Regex.Matches(declarations, @"([\w:<>]+) (\w+)\(([^)]*)\)")
        let parameters = from Match each in Regex.Matches(member.Groups[3].Value, @"([\w:]+)&? (\w+)(,|$)")
                         select $"{ManagedName(each.Groups[1].Value)} {each.Groups[2]}"
        let name = member.Groups[2].Value.Replace("get_", "get ").Replace("put_", "set ")
        select name.StartsWith("set ")
            ? $"Void {name}({parameters.Single().Split(' ')[0]} value)"
            : $"{ManagedName(member.Groups[1].Value)} {name}({string.Join(", ", parameters)})";

    static string ManagedName(string nativeType)
    {
        string plain = Regex.Replace(nativeType, "^std::optional<(.*)>$", "$1");
        return s_managedNames.ContainsKey(plain) ? s_managedNames[plain] : plain;
    }

    /// Only the accessor of a real property is written as "get Name" or "set Name".
    static string Signature(MethodInfo method)
    {
        bool isAccessor = method.DeclaringType.GetProperties().Any(each => each.GetAccessors().Contains(method));
        var parameters = method.GetParameters().Select(each => $"{each.ParameterType.Name} {each.Name}");
        string name = isAccessor ? method.Name.Replace('_', ' ') : method.Name;
        return $"{method.ReturnType.Name} {name}({string.Join(", ", parameters)})";
    }
}
